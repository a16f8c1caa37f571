#!/bin/sh
# The lobby journey, whole: a fresh data folder against a backend that gives
# new accounts 10000 coins; the scripted taps buy Tevrin, equip him, unlock
# and upgrade the attack talent and start a match with him.
set -u
ARENA="$1"
SERVER="$2"
SCRIPT="$3"
CONFIG="$4"
DIR=$(mktemp -d)
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null
    rm -rf "$DIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    echo "--- run output ---"
    cat "$2"
    exit 1
}

"$SERVER" --listen 127.0.0.1:0 --db "$DIR/server.db" --config "$CONFIG" --start-money 10000 >"$DIR/server.txt" 2>&1 &
SERVER_PID=$!
PORT=""
for _ in $(seq 1 100); do
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$DIR/server.txt" | head -n 1)
    [ -n "$PORT" ] && break
    sleep 0.1
done
[ -n "$PORT" ] || fail "the backend did not start" "$DIR/server.txt"

"$ARENA" --headless --frames 6000 --data-dir "$DIR/data" --server "http://127.0.0.1:$PORT/" --input "$SCRIPT" \
    >"$DIR/run.txt" 2>&1 || fail "the run exited with $?" "$DIR/run.txt"
for step in "打开页面-->>>UIMainView" "购买成功-->>>2" "装备成功-->>>2" "天赋解锁成功-->>>901" \
            "天赋升级成功-->>>901 等级:2" "打开页面-->>>UIGameInView"; do
    grep -q "$step" "$DIR/run.txt" || fail "missing step: $step" "$DIR/run.txt"
done
if grep -q "提示-->>>" "$DIR/run.txt"; then fail "a toast interrupted the journey" "$DIR/run.txt"; fi
echo "ok: lobby, hero bought and equipped, talent unlocked and upgraded, match started"
