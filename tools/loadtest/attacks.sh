#!/bin/sh
# The front's attack runs (attacks.py) against a throw-away arena-server, with
# wrk measuring players' latency alongside each one (loopback only, bounded).
#   tools/loadtest/attacks.sh build/release/server/srv/arena-server
# SERVER_CPUS / LOAD_CPUS pin the server and the clients (taskset lists).
set -eu
server=${1:?path to arena-server}
here=$(cd "$(dirname "$0")" && pwd)
config=${2:-$here/../../content/config}
port=${PORT:-18125}
seconds=${SECONDS_EACH:-10}
scpus=${SERVER_CPUS:-2,3}
lcpus=${LOAD_CPUS:-4-7}
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

start() {
    taskset -c "$scpus" "$server" --listen 127.0.0.1:$port --db "$work/bench.db" --config "$config" --threads 2 \
        --start-money 100000 --logins-per-minute 0 --accounts-per-hour 0 --access-log off "$@" >"$work/server.log" 2>&1 &
    pid=$!
    sleep 1
    python3 "$here/prepare.py" --port $port --accounts ${ACCOUNTS:-200} --out "$work/requests.txt"
}
stop() { kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; pid=""; }
players() {
    taskset -c "$lcpus" wrk -t 2 -c 16 -d ${seconds}s --latency -s "$here/busy_calls.lua" "http://127.0.0.1:$port" \
        -- "$work/requests.txt" >"$work/wrk.txt" 2>&1 || true
    printf '   players: %s req/s, p50 %s, p99 %s\n' "$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")" \
        "$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")" "$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")"
}
attack() {
    name=$1
    shift
    echo "== $name $*"
    taskset -c "$lcpus" python3 "$here/attacks.py" --port $port --pid $pid --seconds $seconds "$@" $name &
    apid=$!
    # Memory is measured without players' connections in the way.
    case $name in *-memory) ;; *) players ;; esac
    wait $apid || true
    if ! kill -0 $pid 2>/dev/null; then echo "   the server died:"; tail -3 "$work/server.log"; stop; start; fi
}

start
echo "== no attack"
players
attack trailer
attack trailer-stream
attack params
stop
for kind in silent kept-alive; do
    start
    attack idle-memory --connections 2000 --kind $kind
    stop
done
start
attack inflight-memory --connections 1000
stop
start --max-connections 2000
attack idle-flood --connections 2000
stop
