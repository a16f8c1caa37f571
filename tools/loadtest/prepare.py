#!/usr/bin/env python3
"""Logs in N accounts on a running arena-server and writes one request per
line for wrk (path, TAB, query): game start, hero equip and reward collect,
each in the body form the game uses for it."""
import argparse, base64, http.client, json, random, string, sys, time, urllib.parse


def post(conn, path, query, key):
    conn.request("POST", path + "?" + query, body=query.encode(), headers={"Content-Type": "application/json", "sKey": key})
    r = conn.getresponse()
    return json.loads(r.read().decode())


def encoded(token, pairs):
    body = "{" + ",".join('"%s":"%s"' % (k, v) for k, v in pairs) + "}"
    filler = "".join(random.choice(string.ascii_lowercase + string.digits) for _ in range(4))
    return "token=%s&_r=%s%s" % (token, filler, base64.b64encode(body.encode()).decode())


def login(conn, code, key):
    q = "code=%s&nickname=&avatar=&gender=&country=%s&province=&city=&device=$&share_id=&scene=&v=1.0.0" % (
        urllib.parse.quote(code), urllib.parse.quote("中国"))
    a = post(conn, "/user/login", q, key)
    if str(a.get("code")) != "0":
        sys.exit("login failed: %s" % a)
    return a["token"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--accounts", type=int, default=1000)
    ap.add_argument("--key", default="ArenaDevKey01")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    conn = http.client.HTTPConnection(args.host, args.port)
    t = str(int(time.time()))
    lines = []
    for i in range(args.accounts):
        tok = login(conn, "bench_%d" % i, args.key)
        lines.append("/game/start\t" + encoded(tok, [("t", t), ("stage", "0")]))
        lines.append("/theme/equip\ttoken=%s&t=%s&id=1" % (tok, t))
        lines.append("//fission/vd\t" + encoded(tok, [("t", t), ("reward_item", "1000"), ("reward_num", "1"), ("channel", "")]))
    random.shuffle(lines)
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d requests for %d accounts" % (len(lines), args.accounts))


if __name__ == "__main__":
    main()
