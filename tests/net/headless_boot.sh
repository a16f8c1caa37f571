#!/bin/sh
# The embedded default, whole: on a fresh data folder `arena --headless`
# starts its bundled backend, logs in, fetches the configuration document,
# caches it and builds the tables; a second run takes the document from the
# cache and makes no table call.
set -u
ARENA="$1"
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

fail() {
    echo "FAIL: $1"
    echo "--- run output ---"
    cat "$2"
    exit 1
}

"$ARENA" --headless --frames 600 --data-dir "$DIR/data" >"$DIR/first.txt" 2>&1 || fail "first run exited with $?" "$DIR/first.txt"
grep -q "内置后台已启动" "$DIR/first.txt" || fail "the bundled backend did not start" "$DIR/first.txt"
grep -q "请求配置表" "$DIR/first.txt" || fail "the first run made no table call" "$DIR/first.txt"
grep -q "配置表加载完成" "$DIR/first.txt" || fail "the tables were not built" "$DIR/first.txt"
grep -q "SDK--->>登陆完成" "$DIR/first.txt" || fail "the first run did not finish the login" "$DIR/first.txt"
[ -s "$DIR/data/server.db" ] || fail "no backend database in the data folder" "$DIR/first.txt"

"$ARENA" --headless --frames 600 --data-dir "$DIR/data" >"$DIR/second.txt" 2>&1 || fail "second run exited with $?" "$DIR/second.txt"
grep -q "老用户" "$DIR/second.txt" || fail "the second run made a new device code" "$DIR/second.txt"
grep -q "读取本地配置表" "$DIR/second.txt" || fail "the second run did not use the cache" "$DIR/second.txt"
if grep -q "请求配置表" "$DIR/second.txt"; then fail "the second run made a table call" "$DIR/second.txt"; fi
grep -q "SDK--->>登陆完成" "$DIR/second.txt" || fail "the second run did not finish the login" "$DIR/second.txt"
echo "ok: login, table fetch and cache, then login from the cache"
