#!/bin/sh
# Two arena-server nodes on one throw-away PostgreSQL (durable settings: fsync
# and synchronous commit on), 64 clients on 8 shared accounts spread over both
# for SECONDS (60); then the same with one node killed (SIGKILL) half-way.
# Every balance must equal its confirmed grants minus charges.
#   tools/loadtest/two_nodes.sh build/release/server/srv/arena-server [config dir]
set -eu
server=${1:?path to arena-server}
here=$(cd "$(dirname "$0")" && pwd)
config=${2:-$here/../../content/config}
seconds=${SECONDS_RUN:-60}
work=$(mktemp -d)
state=$work/cluster.state
cluster=$here/../../tests/server/pg/cluster.sh
sh "$cluster" start "$state"
dir=$(cat "$state")
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null || true; done
    sh "$cluster" stop "$state"
    rm -rf "$work"
}
trap cleanup EXIT
psql -q "host=$dir user=arena dbname=postgres" -c "ALTER SYSTEM SET fsync = on" -c "ALTER SYSTEM SET synchronous_commit = on" -c "ALTER SYSTEM SET full_page_writes = on"
sh "$cluster" halt "$state"
sh "$cluster" resume "$state"

run() {
    db=$1
    psql -q "host=$dir user=arena dbname=postgres" -c "CREATE DATABASE $db"
    address="postgresql:///$db?host=$dir&user=arena"
    "$server" --listen 127.0.0.1:18311 --db "$address" --config "$config" --start-money 100000 --logins-per-minute 0 --accounts-per-hour 0 --access-log off >"$work/a.log" 2>&1 &
    a=$!
    "$server" --listen 127.0.0.1:18312 --db "$address" --config "$config" --start-money 100000 --logins-per-minute 0 --accounts-per-hour 0 --access-log off >"$work/b.log" 2>&1 &
    b=$!
    pids="$a $b"
    sleep 1
    kill_args=""
    if [ "${2:-}" = kill ]; then kill_args="--kill-pid $b --kill-at $((seconds / 2))"; fi
    # shellcheck disable=SC2086
    python3 "$here/lost_update.py" --ports 18311,18312 --clients 64 --accounts 8 --seconds "$seconds" $kill_args || status=$?
    kill $a $b 2>/dev/null || true
    wait $a $b 2>/dev/null || true
    pids=""
}
status=0
echo "== two nodes, ${seconds} s"
run loadrun
echo "== two nodes, node B killed at $((seconds / 2)) s"
run killrun kill
exit $status
