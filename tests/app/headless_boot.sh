#!/bin/sh
# arena --headless --frames 60 on a fresh data folder exits 0 and logs the
# start-up steps in their order.
set -eu
arena="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$arena" --headless --frames 60 --data-dir "$data" --log-level info 2>"$data/stderr.txt"
log="$data/arena.log"
[ -s "$log" ] || { echo "no log file at $log"; exit 1; }
last=0
for step in "1 InitEvent" "2 PoolManager" "3 ResourcesManager" "4 DataManager" "5 MapManager" \
            "6 RoleManager" "7 TesselSDK" "8 Helper" "9 LoadTessel" "原生登录回调" "10 StartLoad"; do
    line=$(grep -n -F -- "$step" "$log" | head -1 | cut -d: -f1)
    if [ -z "$line" ]; then echo "step missing from the log: $step"; cat "$log"; exit 1; fi
    if [ "$line" -le "$last" ]; then echo "step out of order: $step"; cat "$log"; exit 1; fi
    last=$line
done
echo "boot sequence in order"
