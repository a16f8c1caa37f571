#!/bin/sh
# Starts a throw-away arena-server and measures it: wrk against the busiest
# calls with 1,000 logged-in accounts, then the shared-account balance check.
#   make release     # or: cmake --preset release && cmake --build --preset release --target arena-server
#   tools/loadtest/run.sh build/release/server/srv/arena-server [config dir]
# Settings (environment): PORT (18123), THREADS server workers (16), ACCOUNTS
# (1000), WRK_THREADS (2), CONNECTIONS (16), DURATION of the wrk run (20s),
# LOST_SECONDS of the balance check (30). Needs wrk and python3 (make deps).
set -eu
server=${1:?path to arena-server}
config=${2:-$(dirname "$0")/../../content/config}
port=${PORT:-18123}
work=$(mktemp -d)
"$server" --listen 127.0.0.1:$port --db "$work/bench.db" --config "$config" --threads ${THREADS:-16} --start-money 100000 --logins-per-minute 0 --accounts-per-hour 0 > "$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/prepare.py" --port $port --accounts ${ACCOUNTS:-1000} --out "$work/requests.txt"
wrk -t ${WRK_THREADS:-2} -c ${CONNECTIONS:-16} -d ${DURATION:-20s} --latency -s "$here/busy_calls.lua" "http://127.0.0.1:$port" -- "$work/requests.txt"
python3 "$here/lost_update.py" --port $port --clients 32 --accounts 8 --seconds ${LOST_SECONDS:-30}
