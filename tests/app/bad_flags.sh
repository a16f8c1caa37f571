#!/bin/sh
# Unknown flags and bad values print the usage and exit 2.
arena="$1"
# Private files: other checkouts may run this test at the same moment.
data=$(mktemp -d)
script="$data/wait.txt"
trap 'rm -rf "$data"' EXIT
for args in "--bogus" "--frames" "--frames x" "--log-level loud" \
    "--frames 4294967297" "--frames 3000000000" "--frames -1" "--seed -5" \
    "--seed 18446744073709551616" "--window 16x99999" "--stage 2147483648" \
    "--server notaurl" "--alphabet abc" "--ca-file /nonexistent/ca.pem" \
    "--stage 1" "--hero 2" "--gl" "--gl es2" "--safe-area 1,2,3" "--safe-area 1,2,3,4,5" "--safe-area 0,600,0,0" \
    "--shadow-map 128" "--shadow-map 8192" "--shadow-map x"; do
    # shellcheck disable=SC2086
    "$arena" $args >/dev/null 2>"$data/flags.txt"
    code=$?
    if [ "$code" -ne 2 ]; then echo "arena $args exited $code, wanted 2"; exit 1; fi
    grep -q "usage: arena" "$data/flags.txt" || { echo "no usage for: $args"; exit 1; }
done
echo "bad flags refused"

# A script waiting for a view that never opens ends the run with 2, naming it.
printf '# no lobby button exists in a bare run\n5 wait UIResultView 1\n' >"$script"
"$arena" --headless --frames 600 --input "$script" --data-dir "$data" --log-level off 2>"$data/err.txt"
code=$?
if [ "$code" -ne 2 ]; then echo "a timed-out wait exited $code, wanted 2"; exit 1; fi
grep -q "line 2: wait UIResultView: the view did not open within 1 s" "$data/err.txt" || { echo "the wait failure names no view:"; cat "$data/err.txt"; exit 1; }
echo "timed-out wait refused"

# A script stating its frame time refuses a run asking for another; one naming
# its window (a recording does) refuses another window size: its pixel touches
# would land elsewhere. The stated ones run.
printf 'frame-time 0.033333\n1 quit\n' >"$script"
code=0
"$arena" --headless --frame-time 0.0166667 --frames 10 --input "$script" --data-dir "$data" --log-level off 2>"$data/err.txt" || code=$?
[ "$code" -eq 2 ] && grep -q "counts its frames at frame-time 0.033333" "$data/err.txt" ||
    { echo "another --frame-time was not refused ($code):"; cat "$data/err.txt"; exit 1; }
"$arena" --headless --frame-time 0.033333 --frames 10 --input "$script" --data-dir "$data" --log-level off ||
    { echo "the script's own --frame-time was refused"; exit 1; }
printf 'window 540x960\n1 down 270 700\n5 up 270 700\n6 quit\n' >"$script"
code=0
"$arena" --headless --window 360x640 --frames 10 --input "$script" --data-dir "$data" --log-level off 2>"$data/err.txt" || code=$?
[ "$code" -eq 2 ] && grep -q "run it with --window 540x960" "$data/err.txt" ||
    { echo "another window was not refused ($code):"; cat "$data/err.txt"; exit 1; }
"$arena" --headless --frames 10 --input "$script" --data-dir "$data" --log-level off ||
    { echo "the script's own window was refused"; exit 1; }
echo "another frame time or window refused"
