#!/bin/sh
# content/input/lifecycle_journey.txt in a window (software GL under Xvfb):
# sent to the background while the game-start call is in flight, again in the
# fight, then the graphics context lost. The call's answer is taken on return,
# game time stands still while away, every GPU resource is made again, and the
# match ends and pays out as any other.
set -eu
arena="$1"
script="$2"
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed (make deps)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The display's GL and bus libraries keep allocations to exit.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$(dirname "$0")/../support/xvfb.sh" -a -s "-screen 0 720x1280x24" "$arena" --seed 3 \
    --frame-time 0.066667 --frames 20000 --window 270x480 --input "$script" --data-dir "$work" --log-level info \
    2>"$work/err.txt" || { echo "the run failed:"; tail -20 "$work/err.txt"; exit 1; }
log="$work/arena.log"
fail() { echo "$1"; tail -40 "$log"; exit 1; }
at() { grep -n -m1 -- "$1" "$log" | cut -d: -f1; }

away=$(at "app: did enter background")
back=$(at "back in front; playing on from game time .* with 1 backend call(s) waiting")
opened=$(at "打开页面-->>>UIMatchView")
[ -n "$away" ] && [ -n "$back" ] && [ -n "$opened" ] || fail "no background, return with the call waiting, or match view"
[ "$away" -lt "$back" ] && [ "$back" -lt "$opened" ] || fail "the game-start answer was taken while in the background"

# Each return plays on from the game time it left at.
paused=$(grep -o "paused in the background at game time [0-9.]*" "$log" | grep -o "[0-9.]*$")
resumed=$(grep -o "playing on from game time [0-9.]*" "$log" | grep -o "[0-9.]*$")
[ "$(echo "$paused" | wc -l)" -eq 2 ] || fail "wanted two trips to the background"
[ "$paused" = "$resumed" ] || fail "game time moved while in the background: $paused / $resumed"

grep -q "graphics context rebuilt" "$log" || fail "the lost context was not rebuilt"
grep -q "对局结束-->>>" "$log" || fail "the match did not end"
grep -q "领取奖励成功-->>>金币" "$log" || fail "the coins were not collected"
echo "life cycle journey: $(grep -o "对局结束-->>>.*" "$log" | head -1)"
