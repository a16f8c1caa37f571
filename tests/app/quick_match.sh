#!/bin/sh
# arena --headless --quick-match plays the walking script: the game start
# opens the match view, the battle starts with the mission's fighters and
# the hero's walk shows in the log.
set -eu
arena="$1"
script="$2"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$arena" --headless --quick-match --seed 7 --input "$script" --frames 1000 --data-dir "$data" 2>"$data/stderr.txt"
log="$data/arena.log"
grep -q "打开页面-->>>UIMatchView" "$log" || { echo "the match view did not open"; tail -40 "$log"; exit 1; }
grep -q "匹配完成-->>>对局开始, 角色数-->>>" "$log" || { echo "the match did not start"; tail -40 "$log"; exit 1; }
if ! grep -q -e "沿墙滑行" -e "碰撞角色" -e "拾取道具" "$log"; then
    echo "the scripted walk left no trace in the log"; tail -40 "$log"; exit 1
fi
echo "quick match played"

# A stage beyond the configuration's missions is refused once they are known.
rm -rf "$data"/*
code=0
"$arena" --headless --quick-match --stage 99 --frames 1000 --data-dir "$data" 2>"$data/stderr.txt" || code=$?
if [ "$code" -ne 2 ]; then echo "--stage 99 exited $code, wanted 2"; exit 1; fi
grep -q "^.*arena: --stage 99: the configuration has [0-9]* missions" "$data/stderr.txt" ||
    { echo "--stage 99 did not say why:"; cat "$data/stderr.txt"; exit 1; }
[ "$(grep -c "arena: --stage 99" "$data/stderr.txt")" -eq 1 ] || { echo "the refusal was not printed once"; exit 1; }
echo "stage out of range refused"
