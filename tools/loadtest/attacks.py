#!/usr/bin/env python3
"""Attacks on a running arena-server's HTTP front, from the loopback address
only, each bounded in time. Prints what the server answered and its memory
(VmRSS of --pid). attacks.sh runs them with wrk measuring players alongside.

  attacks.py --port P --pid PID trailer         one trailer field of 65,536 bytes
  attacks.py --port P --pid PID trailer-stream  60 KB trailer fields on one connection
  attacks.py --port P --pid PID idle-memory [--kind kept-alive]  memory per idle connection
  attacks.py --port P --pid PID inflight-memory  memory per connection holding the largest request
  attacks.py --port P --pid PID idle-flood      2,000 silent sockets from 8 addresses, then logins
  attacks.py --port P --pid PID params          32 connections of 4,068-parameter calls
"""
import argparse, socket, sys, threading, time, urllib.parse

KEY = "ArenaDevKey01"


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def connect(port, source=None, timeout=10):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if source:
        s.bind((source, 0))
    s.settimeout(timeout)
    s.connect(("127.0.0.1", port))
    return s


def read_all(s):
    out = b""
    try:
        while True:
            b = s.recv(65536)
            if not b:
                break
            out += b
    except (socket.timeout, ConnectionResetError):
        pass
    return out


def status(raw):
    return raw.split(b"\r\n", 1)[0].decode(errors="replace") or "(closed, no answer)"


def login_query(code):
    return "code=%s&nickname=&avatar=&gender=&country=%s&province=&city=&device=$&share_id=&scene=&v=1.0.0" % (
        urllib.parse.quote(code), urllib.parse.quote("中国"))


def login(port, code, source=None):
    """One login on a new connection; the status line, or the failure."""
    try:
        s = connect(port, source, timeout=5)
        body = login_query(code).encode()
        s.sendall(b"POST /user/login HTTP/1.1\r\nHost: x\r\nsKey: " + KEY.encode() +
                  b"\r\nConnection: close\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
        raw = read_all(s)
        s.close()
        return status(raw)
    except OSError as e:
        return "error: %s" % e


def chunked_head():
    return (b"POST /user/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
            b"5\r\ncode=\r\n0\r\n")


def trailer(args):
    before = rss_kb(args.pid)
    s = connect(args.port)
    s.sendall(chunked_head() + b"X-Big: " + b"a" * 65536 + b"\r\n\r\n")
    raw = read_all(s)
    print("trailer field of 65,536 bytes: answer %s; server RSS %d -> %d KB" % (status(raw), before, rss_kb(args.pid)))
    print("afterwards a login answers: %s" % login(args.port, "after-trailer"))


def trailer_stream(args):
    before = rss_kb(args.pid)
    s = connect(args.port)
    s.sendall(chunked_head())
    field = b"X-F: " + b"f" * 60000 + b"\r\n"
    sent, peak, end = 0, before, time.time() + args.seconds
    try:
        while time.time() < end:
            s.sendall(field)
            sent += len(field)
            peak = max(peak, rss_kb(args.pid))
    except OSError as e:
        why = "server closed (%s)" % e.__class__.__name__
    else:
        why = "time up"
    raw = read_all(s) if why != "time up" else b""
    print("trailer stream: %.1f MB sent before %s; answer %s; server RSS %d KB before, peak %d KB" % (
        sent / 1e6, why, status(raw), before, peak))
    print("afterwards a login answers: %s" % login(args.port, "after-stream"))


def idle_memory(args):
    n = args.connections
    for kind in [args.kind]:
        time.sleep(1)
        before = rss_kb(args.pid)
        socks = []
        for i in range(n):
            s = connect(args.port, "127.0.%d.%d" % (1 + i // 200, 2 + i % 200))
            if kind == "kept-alive":
                # One answered request that touches no store, then nothing.
                s.sendall(b"POST /no/such/call HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")
                head = b""
                while b"\r\n\r\n" not in head:
                    head += s.recv(65536)
            socks.append(s)
        time.sleep(1)
        after = rss_kb(args.pid)
        print("%d %s connections: server RSS %d -> %d KB, %.2f KB each" % (n, kind, before, after, (after - before) / n))
        for s in socks:
            s.close()


def inflight_memory(args):
    """Connections holding the largest request the caps allow, one byte short
    of its end: a head of 99 fields near 8 KB and a body of 16 KB - 1."""
    n = args.connections
    time.sleep(1)
    before = rss_kb(args.pid)
    fields = b"".join(b"X-%02d: %s\r\n" % (i, b"h" * 70) for i in range(97))
    head = (b"POST /user/login HTTP/1.1\r\nHost: x\r\n" + fields + b"Content-Length: 16384\r\n\r\n")
    socks = []
    for i in range(n):
        s = connect(args.port, "127.0.%d.%d" % (1 + i // 200, 2 + i % 200))
        s.sendall(head + b"b" * 16383)
        socks.append(s)
    time.sleep(1)
    after = rss_kb(args.pid)
    print("%d connections each holding a %d-byte head and 16,383 of 16,384 body bytes: server RSS %d -> %d KB, "
          "%.1f KB each" % (n, len(head), before, after, (after - before) / n))
    for s in socks:
        s.close()


def idle_flood(args):
    socks = []
    for i in range(args.connections):
        try:
            socks.append(connect(args.port, "127.0.0.%d" % (2 + i % 8)))
        except OSError:
            pass
    time.sleep(1)
    answers = {}
    for i in range(20):
        a = login(args.port, "player-%d" % i)
        answers[a] = answers.get(a, 0) + 1
    still = 0
    for s in socks:
        try:
            s.setblocking(False)
            if s.recv(1, socket.MSG_PEEK) == b"":
                continue
        except BlockingIOError:
            still += 1
        except OSError:
            pass
    print("%d silent sockets opened from 8 addresses; 20 player logins: %s; %d silent sockets still open" % (
        len(socks), answers, still))
    if args.seconds > 0:
        time.sleep(args.seconds)
    for s in socks:
        s.close()


def params(args):
    body = ("t=1&" + "&".join("p%d=v" % i for i in range(4067))).encode()[:16000]
    req = (b"POST /theme/equip HTTP/1.1\r\nHost: x\r\nsKey: " + KEY.encode() +
           b"\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
    stop = time.time() + args.seconds
    counts = {}
    lock = threading.Lock()

    def worker():
        s = connect(args.port)
        while time.time() < stop:
            try:
                s.sendall(req)
                head = b""
                while b"\r\n\r\n" not in head:
                    b = s.recv(65536)
                    if not b:
                        raise OSError("closed")
                    head += b
                st = status(head)
                length = int(head.split(b"Content-Length: ", 1)[1].split(b"\r\n", 1)[0])
                rest = head.split(b"\r\n\r\n", 1)[1]
                while len(rest) < length:
                    rest += s.recv(65536)
            except OSError:
                st = "closed"
                s = connect(args.port)
            with lock:
                counts[st] = counts.get(st, 0) + 1

    threads = [threading.Thread(target=worker) for _ in range(32)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    total = sum(counts.values())
    print("%d calls of 4,068 parameters (16 KB) in %d s from 32 connections: %s, %.2f ms each" % (
        total, args.seconds, counts, 1000.0 * args.seconds * 32 / max(1, total)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--pid", type=int, required=True)
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--connections", type=int, default=2000)
    ap.add_argument("--kind", choices=["silent", "kept-alive"], default="silent", help="idle-memory: which connections")
    ap.add_argument("attack", choices=["trailer", "trailer-stream", "idle-memory", "inflight-memory", "idle-flood", "params"])
    args = ap.parse_args()
    {"trailer": trailer, "trailer-stream": trailer_stream, "idle-memory": idle_memory, "inflight-memory": inflight_memory, "idle-flood": idle_flood,
     "params": params}[args.attack](args)


if __name__ == "__main__":
    sys.exit(main())
