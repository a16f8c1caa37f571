#!/usr/bin/env python3
"""32 clients on shared accounts buy (deduct) and collect (start a match, then
redeem its coins) for a while; then every account's coins must equal its
start money plus the grants minus the charges that the server confirmed.

With --ports A,B the clients spread over several nodes (of one database);
--kill-pid PID --kill-at S kills one of them with SIGKILL mid-run: its clients
move to the next node, and a call cut off without an answer counts as
uncertain (it may or may not have committed), so the balance must then lie
between the confirmed result and the confirmed result plus or minus the
uncertain calls. Each started match may be collected once: collects never
outnumber starts."""
import argparse, base64, http.client, json, os, signal, threading, time, urllib.parse


def call(conn, path, query, key):
    conn.request("POST", path + "?" + query, body=query.encode(), headers={"Content-Type": "application/json", "sKey": key})
    r = conn.getresponse()
    return json.loads(r.read().decode())


def enc(token, pairs):
    body = "{" + ",".join('"%s":"%s"' % (k, v) for k, v in pairs) + "}"
    return "token=%s&_r=abcd%s" % (token, base64.b64encode(body.encode()).decode())


def login(conn, code, key):
    q = "code=%s&country=%s&device=$&v=1.0.0" % (urllib.parse.quote(code), urllib.parse.quote("中国"))
    return call(conn, "/user/login", q, key)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int)
    ap.add_argument("--ports", default="", help="several nodes, comma-separated")
    ap.add_argument("--kill-pid", type=int, default=0)
    ap.add_argument("--kill-at", type=float, default=0)
    ap.add_argument("--clients", type=int, default=32)
    ap.add_argument("--accounts", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--key", default="ArenaDevKey01")
    args = ap.parse_args()
    ports = [int(p) for p in args.ports.split(",") if p] or [args.port]
    if args.host not in ("127.0.0.1", "localhost", "::1"):
        raise SystemExit("loopback only")
    args.seconds = min(args.seconds, 600)

    conn = http.client.HTTPConnection(args.host, ports[0])
    first = login(conn, "lost_update_0", args.key)
    cfg = call(conn, "/config/table", "token=%s&token=%s&version=v&v=v" % (first["token"], first["token"]), args.key)["configs"]
    missions = cfg["mission"] if isinstance(cfg["mission"], list) else json.loads(cfg["mission"])
    amounts = sorted({int(m["win"]) for m in missions} | {int(m["fail"]) for m in missions})

    accounts = []
    for a in range(args.accounts):
        ans = first if a == 0 else login(conn, "lost_update_%d" % a, args.key)
        accounts.append({"token": ans["token"], "start": int(ans["user"]["money"]), "net": 0, "lock": threading.Lock(),
                         "calls": 0, "minus": 0, "plus": 0, "starts": 0, "collects": 0})
    stop = time.time() + args.seconds
    errors = []

    def client(i):
        acc = accounts[i % args.accounts]
        node = i % len(ports)
        c = http.client.HTTPConnection(args.host, ports[node], timeout=10)
        t = str(int(time.time()))
        n = 0
        failovers = 0

        def counted(path, q):
            r = call(c, path, q, args.key)
            with acc["lock"]:
                acc["calls"] += 1
            return r

        while time.time() < stop:
            n += 1
            num = 1 + (i * 7 + n) % 13
            pending = None  # what the call in flight would change
            try:
                pending = ("minus", num)
                d = counted("/fission/deduct", enc(acc["token"], [("t", t), ("item", "1000"), ("num", str(num))]))
                if str(d["code"]) == "0":
                    with acc["lock"]:
                        acc["net"] -= num
                pending = None
                s0 = counted("/game/start", enc(acc["token"], [("t", t), ("stage", "0")]))
                if str(s0["code"]) == "0":
                    with acc["lock"]:
                        acc["starts"] += 1
                for amount in amounts:
                    pending = ("plus", amount)
                    v = counted("//fission/vd", enc(acc["token"], [("t", t), ("reward_item", "1000"), ("reward_num", str(amount)), ("channel", "")]))
                    pending = None
                    if str(v["code"]) == "0":
                        with acc["lock"]:
                            acc["net"] += amount
                            acc["collects"] += 1
                        break
            except Exception as e:
                # A node gone mid-call: the call may have committed or not.
                if pending:
                    with acc["lock"]:
                        acc[pending[0]] += pending[1]
                failovers += 1
                if len(ports) == 1 or failovers > 50:
                    errors.append(repr(e))
                    return
                node = (node + 1) % len(ports)
                c = http.client.HTTPConnection(args.host, ports[node], timeout=10)

    threads = [threading.Thread(target=client, args=(i,)) for i in range(args.clients)]
    began = time.time()
    for th in threads:
        th.start()
    if args.kill_pid and args.kill_at > 0:
        time.sleep(max(0, args.kill_at - (time.time() - began)))
        os.kill(args.kill_pid, signal.SIGKILL)
        print("killed node %d at %.1f s" % (args.kill_pid, time.time() - began))
    for th in threads:
        th.join()
    elapsed = time.time() - began

    conn = http.client.HTTPConnection(args.host, ports[0])
    bad = 0
    total_calls = 0
    for a, acc in enumerate(accounts):
        final = login(conn, "lost_update_%d" % a, args.key)
        money = int(final["user"]["money"])
        expect = acc["start"] + acc["net"]
        total_calls += acc["calls"]
        low, high = expect - acc["minus"], expect + acc["plus"]
        ok = low <= money <= high and acc["collects"] <= acc["starts"]
        status = "ok" if ok else "LOST UPDATE"
        if not ok:
            bad += 1
        print("account %d: coins %d, expected %d (start %d, net %+d, uncertain -%d/+%d), collects %d of %d starts %s" % (
            a, money, expect, acc["start"], acc["net"], acc["minus"], acc["plus"], acc["collects"], acc["starts"], status))
    print("clients %d, accounts %d, nodes %d, %.0f s, %d calls (%.0f/s), errors %d, mismatches %d" % (
        args.clients, args.accounts, len(ports), elapsed, total_calls, total_calls / elapsed, len(errors), bad))
    raise SystemExit(1 if bad or errors else 0)


if __name__ == "__main__":
    main()
