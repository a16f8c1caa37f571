#!/bin/sh
# A whole match from a fresh data folder, played by content/input/journey.txt:
# load, the lobby's start button, the match view, the battle to its end, the
# result page, the coins collected through the bundled backend, the lobby.
# Headless; then windowed (when xvfb-run is there) with the run recorded, and
# the recording replayed headless must end in the same match result.
set -eu
arena="$1"
script="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check() {  # <log> <what>: the journey's milestones, in order
    log="$1"
    last=0
    for step in "打开页面-->>>UILoadView" "打开页面-->>>UIMainView" "打开页面-->>>UIMatchView" \
                "匹配完成-->>>对局开始" "打开页面-->>>UIGameInView" "对局结束-->>>" "打开页面-->>>UIResultView" \
                "领取奖励成功-->>>金币"; do
        line=$(grep -n -m1 -- "$step" "$log" | cut -d: -f1 || true)
        if [ -z "$line" ] || [ "$line" -lt "$last" ]; then
            echo "$2: \"$step\" missing or out of order"; tail -30 "$log"; exit 1
        fi
        last=$line
    done
    # Back in the lobby after collecting.
    tail -n +"$last" "$log" | grep -q "打开页面-->>>UIMainView" || { echo "$2: no lobby after collecting"; exit 1; }
}
result() { grep -o "对局结束-->>>.*" "$1" | head -1; }

# The script counts 30 frames a game second (its frame-time line); the windowed
# leg, which draws every frame in software, plays a copy stating 15 (a slow
# phone's rate: charges last longer, the fight still ends) to keep the test short.
"$arena" --headless --seed 11 --frames 20000 --input "$script" --data-dir "$work/headless" --log-level info 2>"$work/h.err" ||
    { echo "headless journey failed:"; cat "$work/h.err" | tail -20; exit 1; }
check "$work/headless/arena.log" headless
echo "headless: $(result "$work/headless/arena.log")"

if command -v xvfb-run >/dev/null 2>&1; then
    # The display's GL and bus libraries keep allocations to exit; leak checks stay on for the headless legs.
    sed 's/^frame-time .*/frame-time 0.066667/' "$script" >"$work/slow.txt"
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$(dirname "$0")/../support/xvfb.sh" -a -s "-screen 0 720x1280x24" "$arena" --seed 3 --frames 20000 --window 270x480 --input "$work/slow.txt" \
        --record "$work/run.rec" --data-dir "$work/windowed" --log-level info 2>"$work/w.err" ||
        { echo "windowed journey failed:"; tail -20 "$work/w.err"; exit 1; }
    check "$work/windowed/arena.log" windowed
    "$arena" --headless --frames 20000 --window 270x480 --input "$work/run.rec" --data-dir "$work/replay" \
        --log-level info 2>"$work/r.err" || { echo "replay failed:"; tail -20 "$work/r.err"; exit 1; }
    a=$(result "$work/windowed/arena.log")
    b=$(result "$work/replay/arena.log")
    [ -n "$a" ] && [ "$a" = "$b" ] || { echo "the replay ended differently: \"$a\" vs \"$b\""; exit 1; }
    echo "windowed and its replay: $a"
fi
echo "journey played"
