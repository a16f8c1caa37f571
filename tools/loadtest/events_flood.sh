#!/bin/sh
# The anonymous event intake flooded while players play: 8 connections send
# batches of 20 events (fresh device ids) for DURATION, while 4 player
# connections run the busy calls with latency counted. Prints the database's
# growth and the players' latency.
#   tools/loadtest/events_flood.sh build/release/server/srv/arena-server [config dir]
set -eu
server=${1:?path to arena-server}
config=${2:-$(dirname "$0")/../../content/config}
port=${PORT:-18127}
duration=${DURATION:-60s}
work=$(mktemp -d)
"$server" --listen 127.0.0.1:$port --db "$work/flood.db" --config "$config" --threads ${THREADS:-4} \
    --start-money 100000 --logins-per-minute 0 --accounts-per-hour 0 --access-log off > "$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/prepare.py" --port $port --accounts ${ACCOUNTS:-200} --out "$work/requests.txt" >/dev/null
size() { du -cb "$work"/flood.db* | tail -1 | cut -f1; }
echo "players alone:"
wrk -t 1 -c 4 -d 10s --latency -s "$here/busy_calls.lua" "http://127.0.0.1:$port" -- "$work/requests.txt" | grep -E "Requests/sec|50%|99%"
before=$(size)
wrk -t 2 -c 8 -d "$duration" -s "$here/events_flood.lua" "http://127.0.0.1:$port" > "$work/flood.txt" &
flood=$!
echo "players during the flood:"
wrk -t 1 -c 4 -d "$duration" --latency -s "$here/busy_calls.lua" "http://127.0.0.1:$port" -- "$work/requests.txt" | grep -E "Requests/sec|50%|99%"
wait $flood
grep -E "Requests/sec|events flood" "$work/flood.txt"
after=$(size)
echo "database: $before -> $after bytes ($(( (after - before) / 1024 )) KB over $duration)"
