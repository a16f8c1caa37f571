#!/bin/sh
# The lobby journey, whole: a fresh data folder against a backend that gives
# new accounts 10000 coins; the scripted taps buy Tevrin, equip him, unlock
# and upgrade the attack talent and start a match with him.
set -u
ARENA="$1"
SERVER="$2"
SCRIPT="$3"
CONFIG="$4"
. "$(dirname "$0")/../support/backend.sh"
start_backend "$SERVER" "$CONFIG" --start-money 10000

"$ARENA" --headless --frames 6000 --data-dir "$DIR/data" --server "http://127.0.0.1:$PORT/" --input "$SCRIPT" \
    >"$DIR/run.txt" 2>&1 || fail "the run exited with $?" "$DIR/run.txt"
for step in "打开页面-->>>UIMainView" "购买成功-->>>2" "装备成功-->>>2" "天赋解锁成功-->>>901" \
            "天赋升级成功-->>>901 等级:2" "打开页面-->>>UIGameInView"; do
    grep -q "$step" "$DIR/run.txt" || fail "missing step: $step" "$DIR/run.txt"
done
if grep -q "提示-->>>" "$DIR/run.txt"; then fail "a toast interrupted the journey" "$DIR/run.txt"; fi
echo "ok: lobby, hero bought and equipped, talent unlocked and upgraded, match started"
