#!/bin/sh
# A headless run lays the interface out without drawing it. One recorded
# journey (lobby, match, result, coins) replayed twice, once drawing into
# the unseen canvas (--headless-draw) and once not, must log the same lines
# and end in the same result: the drawing was only pixels nobody saw.
set -eu
arena="$1"
script="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$arena" --headless --seed 11 --frames 20000 --input "$script" --record "$work/run.rec" --data-dir "$work/rec" \
    2>"$work/rec.err" || { echo "recording the journey failed:"; tail -20 "$work/rec.err"; exit 1; }
for mode in drawn laid; do
    flag=""
    [ "$mode" = drawn ] && flag="--headless-draw"
    "$arena" --headless $flag --frames 20000 --input "$work/run.rec" --data-dir "$work/$mode" 2>"$work/$mode.err" ||
        { echo "$mode replay failed:"; tail -20 "$work/$mode.err"; exit 1; }
    # Without the time stamps, and without what differs between any two runs:
    # the data folder, the bundled backend's port and its own threads' lines,
    # the device code made from the clock.
    cut -d' ' -f2- "$work/$mode/arena.log" |
        grep -v -e '^I arena starting' -e '^I server: ' -e '内置后台已启动' -e '生成测试账号' >"$work/$mode.txt"
done
grep -q "对局结束-->>>" "$work/laid.txt" || { echo "the replay did not finish the match"; tail -30 "$work/laid.txt"; exit 1; }
if ! cmp -s "$work/drawn.txt" "$work/laid.txt"; then
    echo "drawing the unseen interface changed the run:"
    diff "$work/drawn.txt" "$work/laid.txt" | head -20
    exit 1
fi
echo "same $(wc -l <"$work/laid.txt") lines with and without drawing; $(grep -o '对局结束-->>>.*' "$work/laid.txt" | head -1)"
