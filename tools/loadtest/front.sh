#!/bin/sh
# The front's runs against a throw-away arena-server (loopback only, bounded):
#  1. 10,000 keep-alive connections, 9,000 idle and 1,000 busy at 5 calls/s each;
#  2. 1,000 half-open request heads from 127.0.0.2 while 127.0.0.1 logs in.
#   tools/loadtest/front.sh build/release/server/srv/arena-server build/release/tools/loadtest/arena-load
set -eu
server=${1:?path to arena-server}
load=${2:?path to arena-load}
here=$(cd "$(dirname "$0")" && pwd)
config=${3:-$here/../../content/config}
port=${PORT:-18124}
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

start() {
    "$server" --listen 127.0.0.1:$port --db "$work/bench.db" --config "$config" --start-money 100000 \
        --logins-per-minute 0 --accounts-per-hour 0 --access-log off "$@" >"$work/server.log" 2>&1 &
    pid=$!
    sleep 1
}
stop() { kill $pid; wait $pid 2>/dev/null || true; pid=""; }

# One client address holds all 10,000, so its cap is raised for this run.
start --max-connections-per-ip 20000
python3 "$here/prepare.py" --port $port --accounts ${ACCOUNTS:-1000} --out "$work/requests.txt"
echo "== ${CONNECTIONS:-10000} connections, ${BUSY:-1000} busy"
ARENA_LOAD_SERVER_PID=$pid "$load" --port $port --mode hold --connections ${CONNECTIONS:-10000} --busy ${BUSY:-1000} \
    --rate ${RATE:-5} --seconds ${DURATION:-20} --requests "$work/requests.txt" || status=$?
stop

# Default limits: the attacker's address is capped, its heads time out.
start
echo "== 1,000 half-open heads from 127.0.0.2"
"$load" --port $port --mode halfopen --connections 1000 --source 127.0.0.2 --seconds ${DURATION:-20} --probe-logins 300 || status=$?
stop
exit ${status:-0}
