#!/bin/sh
# arena-sim: the same seed plays the same matches bit for bit, whatever the
# number of jobs; bad options and documents exit 2 and write nothing.
sim="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

short="--matches 3 --time-limit 20 --quiet --seed 42"
# shellcheck disable=SC2086
"$sim" $short --jobs 1 --out "$work/a" >/dev/null || fail "the first run failed"
# shellcheck disable=SC2086
"$sim" $short --jobs 3 --out "$work/b" >/dev/null || fail "the second run failed"
for f in matches.csv heroes.csv heroes_difficulty.csv stages.csv missions.csv maps.csv skills.csv; do
    [ -s "$work/a/$f" ] || fail "no $f written"
    cmp -s "$work/a/$f" "$work/b/$f" || { echo "$f differs between one job and three:"; diff "$work/a/$f" "$work/b/$f"; exit 1; }
done
grep -q "<svg" "$work/a/report.html" || fail "the report has no chart"
if grep -qi "<script\|src=.http\|href=.http" "$work/a/report.html"; then fail "the report fetches or runs something"; fi
# shellcheck disable=SC2086
"$sim" --matches 3 --time-limit 20 --quiet --seed 43 --jobs 3 --out "$work/c" >/dev/null || fail "the third run failed"
if cmp -s "$work/a/heroes.csv" "$work/c/heroes.csv"; then fail "another seed played the same matches"; fi
echo "runs reproduce from their seed"

printf '{"theme": []}' >"$work/broken.json"
for args in "--matches 0" "--heroes Kalto,Nobody" "--stage 99" "--mission 77" "--difficulty 9" "--player-difficulty 9" \
    "--stage 1 --mission 1" "--jobs 0" "--bogus" "--config $work/broken.json" "--config $work/none.json"; do
    # shellcheck disable=SC2086
    "$sim" $args --quiet --out "$work/bad" >/dev/null 2>"$work/err.txt"
    code=$?
    [ "$code" -eq 2 ] || { echo "arena-sim $args exited $code, wanted 2"; cat "$work/err.txt"; exit 1; }
    grep -q "arena-sim:" "$work/err.txt" || fail "no message for: $args"
    [ ! -e "$work/bad" ] || fail "arena-sim $args wrote $work/bad"
done
echo "bad options refused"
