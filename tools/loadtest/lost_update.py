#!/usr/bin/env python3
"""32 clients on shared accounts buy (deduct) and collect (start a match, then
redeem its coins) for a while; then every account's coins must equal its
start money plus the grants minus the charges that the server confirmed."""
import argparse, base64, http.client, json, threading, time, urllib.parse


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
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--clients", type=int, default=32)
    ap.add_argument("--accounts", type=int, default=8)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--key", default="ArenaDevKey01")
    args = ap.parse_args()

    conn = http.client.HTTPConnection(args.host, args.port)
    first = login(conn, "lost_update_0", args.key)
    cfg = call(conn, "/config/table", "token=%s&token=%s&version=v&v=v" % (first["token"], first["token"]), args.key)["configs"]
    missions = cfg["mission"] if isinstance(cfg["mission"], list) else json.loads(cfg["mission"])
    amounts = sorted({int(m["win"]) for m in missions} | {int(m["fail"]) for m in missions})

    accounts = []
    for a in range(args.accounts):
        ans = first if a == 0 else login(conn, "lost_update_%d" % a, args.key)
        accounts.append({"token": ans["token"], "start": int(ans["user"]["money"]), "net": 0, "lock": threading.Lock(),
                         "calls": 0})
    stop = time.time() + args.seconds
    errors = []

    def client(i):
        acc = accounts[i % args.accounts]
        c = http.client.HTTPConnection(args.host, args.port)
        t = str(int(time.time()))
        n = 0
        try:
            while time.time() < stop:
                n += 1
                num = 1 + (i * 7 + n) % 13
                d = call(c, "/fission/deduct", enc(acc["token"], [("t", t), ("item", "1000"), ("num", str(num))]), args.key)
                if str(d["code"]) == "0":
                    with acc["lock"]:
                        acc["net"] -= num
                call(c, "/game/start", enc(acc["token"], [("t", t), ("stage", "0")]), args.key)
                for amount in amounts:
                    v = call(c, "//fission/vd", enc(acc["token"], [("t", t), ("reward_item", "1000"), ("reward_num", str(amount)), ("channel", "")]), args.key)
                    if str(v["code"]) == "0":
                        with acc["lock"]:
                            acc["net"] += amount
                        break
                with acc["lock"]:
                    acc["calls"] += 2
        except Exception as e:  # a dropped connection is a failure of the run
            errors.append(repr(e))

    threads = [threading.Thread(target=client, args=(i,)) for i in range(args.clients)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()

    conn = http.client.HTTPConnection(args.host, args.port)
    bad = 0
    total_calls = 0
    for a, acc in enumerate(accounts):
        final = login(conn, "lost_update_%d" % a, args.key)
        money = int(final["user"]["money"])
        expect = acc["start"] + acc["net"]
        total_calls += acc["calls"]
        status = "ok" if money == expect else "LOST UPDATE"
        if money != expect:
            bad += 1
        print("account %d: coins %d, expected %d (start %d, net %+d) %s" % (a, money, expect, acc["start"], acc["net"], status))
    print("clients %d, accounts %d, %.0f s, errors %d, mismatches %d" % (args.clients, args.accounts, args.seconds, len(errors), bad))
    raise SystemExit(1 if bad or errors else 0)


if __name__ == "__main__":
    main()
