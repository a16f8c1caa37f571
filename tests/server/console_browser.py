#!/usr/bin/env python3
"""The operators' console in a real browser.

Starts arena-server with one admin key on a fresh database, makes a player
through the game's login call, then drives headless Chromium through its
DevTools protocol (a small websocket client of our own, standard library
only): log in, find the player, grant 100 coins with a reason, and check that
the page shows the new balance and the audit row. Screenshots of the player
page and the economy page go to --out.

Exit 77 (skipped) only when no chromium is installed.
"""

import argparse
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

KEY = "browser-test-admin-key-0123456789"


class WebSocket:
    """Just enough of RFC 6455 for DevTools: text frames, client masking."""

    def __init__(self, url):
        u = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((u.hostname, u.port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {u.path} HTTP/1.1\r\nHost: {u.hostname}:{u.port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("DevTools closed the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise RuntimeError("DevTools refused the websocket: " + head.decode(errors="replace"))
        self.buf = head.split(b"\r\n\r\n", 1)[1]

    def send(self, text):
        data = text.encode()
        head = bytes([0x81])
        n = len(data)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            op = b0 & 0x0F
            if op == 0x9:  # ping
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class Page:
    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page script failed: " + json.dumps(r["exceptionDetails"])[:400])
        return r.get("result", {}).get("value")

    def wait(self, expression, what, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            value = self.js(expression)
            if value:
                return value
            time.sleep(0.1)
        notice = self.js("(document.getElementById('notice')||{}).textContent || ''")
        raise AssertionError(f"timed out waiting for {what} (page notice: {notice!r})")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def start_server(exe, config, db):
    stored = subprocess.run([exe, "--hash-admin-key"], input=KEY + "\n", capture_output=True, text=True, check=True).stdout.strip()
    proc = subprocess.Popen([exe, "--listen", "127.0.0.1:0", "--admin-listen", "127.0.0.1:0", "--db", db, "--config", config,
                             "--admin-keys", "tester=" + stored, "--access-log", "off"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    game = admin = None
    end = time.time() + 30
    while time.time() < end and (game is None or admin is None):
        line = proc.stdout.readline()
        if not line:
            break
        m = re.search(r"listening on [\d.]+:(\d+)", line)
        if m:
            game = int(m.group(1))
        m = re.search(r"console on [\d.]+:(\d+)", line)
        if m:
            admin = int(m.group(1))
    if game is None or admin is None:
        proc.kill()
        raise RuntimeError("arena-server did not start its console")
    return proc, game, admin


def make_player(game_port, code):
    body = urllib.parse.urlencode({"code": code, "nickname": "", "device": "$"}).encode()
    req = urllib.request.Request(f"http://127.0.0.1:{game_port}/user/login", data=body, headers={"sKey": "ArenaDevKey01"})
    answer = json.loads(urllib.request.urlopen(req, timeout=10).read())
    assert answer["code"] == "0", answer
    return int(answer["user"]["user_id"])


def start_browser(chromium, profile):
    args = [chromium, "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + profile, "--no-first-run",
            "--no-default-browser-check", "--disable-gpu", "--disable-extensions", "--disable-background-networking",
            "--disable-sync", "--metrics-recording-only", "--window-size=1280,1000", "about:blank"]
    # The sandbox cannot start as root; anywhere else it stays on.
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    end = time.time() + 30
    while time.time() < end:
        line = proc.stderr.readline()
        if not line:
            break
        m = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
        if m:
            port = int(m.group(1))
            for _ in range(100):
                targets = json.loads(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5).read())
                pages = [t for t in targets if t.get("type") == "page"]
                if pages:
                    return proc, pages[0]["webSocketDebuggerUrl"]
                time.sleep(0.1)
    proc.kill()
    raise RuntimeError("chromium did not offer its DevTools endpoint")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", required=True)
    ap.add_argument("--config", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    o = ap.parse_args()
    if not os.path.exists(o.chromium):
        print("chromium is not installed (make deps installs it); console browser test skipped")
        return 77
    os.makedirs(o.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="arena-console-")
    server = browser = None
    try:
        server, game_port, admin_port = start_server(o.server, o.config, os.path.join(work, "server.db"))
        make_player(game_port, "someone-else")
        uid = make_player(game_port, "browser-player")
        browser, ws = start_browser(o.chromium, os.path.join(work, "profile"))
        page = Page(ws)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Page.navigate", url=f"http://127.0.0.1:{admin_port}/admin/")
        # The script has wired the page (and found no session) before anything is typed.
        page.wait("document.body && document.body.dataset.ready === '1' && !document.getElementById('view-login').hidden",
                  "the login form")

        # A wrong key first: refused in the page, still on the login form.
        page.js(f"document.getElementById('login-key').value='wrong-key-000000000'; document.getElementById('login-form').requestSubmit(); 1")
        page.wait("document.getElementById('notice').className === 'error'", "the wrong-key notice")
        assert not page.js("document.getElementById('view-login').hidden")

        page.js(f"document.getElementById('login-key').value={json.dumps(KEY)}; document.getElementById('login-form').requestSubmit(); 1")
        page.wait("!document.getElementById('nav').hidden && !document.getElementById('view-players').hidden", "the players view")
        # The session cookie is HttpOnly: the page's script cannot read it.
        assert "arena_admin" not in page.js("document.cookie"), "the session cookie is readable by scripts"

        page.js("document.getElementById('search-q').value='browser-player'; document.getElementById('search-form').requestSubmit(); 1")
        page.wait(f"!document.getElementById('player').hidden && document.getElementById('p-title').textContent.includes('#{uid}')",
                  "the player page")
        coins = "Number(document.querySelector('#p-facts dd').textContent)"
        before = page.js(coins)

        page.js("document.getElementById('act-item').value='money';"
                "document.getElementById('act-amount').value='100';"
                "document.getElementById('act-reason').value='browser test: outage compensation';"
                "document.querySelector('#act-form button[data-action=grant]').click(); 1")
        page.wait(f"{coins} === {before + 100}", "the new balance")
        first_audit = page.wait("(document.querySelector('#p-audit tbody tr')||{}).textContent", "the audit row")
        assert "grant 100 of money" in first_audit and "browser test: outage compensation" in first_audit and "tester" in first_audit, first_audit
        page.screenshot(os.path.join(o.out, "console-player.png"))

        # A deduct past the balance: refused in the page, nothing changed.
        page.js(f"document.getElementById('act-amount').value='{before + 1000}';"
                "document.getElementById('act-reason').value='too much';"
                "document.querySelector('#act-form button[data-action=deduct]').click(); 1")
        page.wait("document.getElementById('notice').className === 'error'", "the refused deduct")
        assert page.js(coins) == before + 100
        assert page.js("document.querySelectorAll('#p-audit tbody tr').length") == 1

        page.js("document.querySelector('button[data-view=economy]').click(); 1")
        page.wait("document.querySelectorAll('#e-paths svg rect').length > 0 && document.querySelectorAll('#e-flows svg rect').length > 0",
                  "the economy charts")
        circulation = page.js("Number(document.querySelector('#e-facts dd').textContent)")
        assert circulation == before + 100 + before, (circulation, before)  # two accounts, one granted 100
        page.screenshot(os.path.join(o.out, "console-economy.png"))
        print(f"console browser test ok: granted 100 coins to #{uid} ({before} -> {before + 100}); screenshots in {o.out}")
        return 0
    finally:
        for p in (browser, server):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
