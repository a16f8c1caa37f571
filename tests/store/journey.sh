#!/bin/sh
# The store journey, whole: a fresh data folder against a backend that gives
# new accounts 10000 coins and 1000 diamonds; the scripted taps sign in, spin
# the wheel, buy and open a box, claim an achievement and open the ranking.
# Every call the journey makes must reach the backend in order and be granted.
set -u
ARENA="$1"
SERVER="$2"
SCRIPT="$3"
CONFIG="$4"
. "$(dirname "$0")/../support/backend.sh"
start_backend "$SERVER" "$CONFIG" --start-money 10000 --start-diamond 1000

"$ARENA" --headless --frames 6000 --data-dir "$DIR/data" --server "http://127.0.0.1:$PORT/" --input "$SCRIPT" \
    >"$DIR/run.txt" 2>&1 || fail "the run exited with $?" "$DIR/run.txt"
stop_backend

# The calls granted, in the order the journey makes them.
sed -n 's/.*POST \([^ ]*\) 200 code=0.*/\1/p' "$DIR/server.txt" >"$DIR/calls.txt"
want="/sign/sign /lottery/lottery /mall/buy /box/open /achievement/getRewards /ranking/get"
grep -x -E "$(echo "$want" | sed 's/ /|/g')" "$DIR/calls.txt" | tr '\n' ' ' | sed 's/ $//' >"$DIR/order.txt"
[ "$(cat "$DIR/order.txt")" = "$want" ] || {
    echo "granted in this order: $(cat "$DIR/order.txt")"
    fail "the store calls were not all granted in order ($want)" "$DIR/server.txt"
}
if grep -q "code=[1-9-]" "$DIR/server.txt"; then fail "the backend refused a call" "$DIR/server.txt"; fi
grep -q "打开弹窗-->>>UIRankView" "$DIR/run.txt" || fail "the ranking did not open" "$DIR/run.txt"
if grep "提示-->>>" "$DIR/run.txt" | grep -v "领取成就奖励成功" | grep -q .; then
    fail "a toast interrupted the journey" "$DIR/run.txt"
fi
echo "ok: signed in, spun the wheel, bought and opened a box, claimed an achievement, opened the ranking"
