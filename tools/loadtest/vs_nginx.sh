#!/bin/sh
# The backend beside a reference HTTP server on the same cores, under the
# same wrk script (busy_calls.lua): nginx answering every request with a fixed
# 463-byte JSON answer, no store behind it. Each pair runs back to back, so
# both see the same machine.
#   tools/loadtest/vs_nginx.sh build/release/server/srv/arena-server
# CORES (default "2 2,3"): the taskset lists to run on, one pair each.
set -eu
server=${1:?path to arena-server}
here=$(cd "$(dirname "$0")" && pwd)
config=${2:-$here/../../content/config}
nginx=${NGINX:-/usr/sbin/nginx}
port=${PORT:-18131}
nport=${NGINX_PORT:-18132}
seconds=${DURATION:-15}
lcpus=${LOAD_CPUS:-8-11}
work=$(mktemp -d)
pid=""
npid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$npid" ] && kill $npid 2>/dev/null; rm -rf "$work"' EXIT
[ -x "$nginx" ] || { echo "no $nginx: apt-get install nginx-light"; exit 1; }

# 463 bytes, shaped like a game answer, with the "code" busy_calls.lua checks.
answer='{"code":"0","message":"","user_info":{"user_id":"10001","nickname":"player","avatar":"","level":"12","exp":"3400","money":"125000","diamond":"340"},"user_themes":"1,2,3,5","equip_themes":"5","user_sign":{"day":"3","signed":"1"},"user_box":{"slots":"0,0,0,0"},"user_mall":{"offers":"11,12,13,14,15,16","refresh":"2"},"play_id":"6b1f0c2e9a7d4e58","server_time":"1700000000","padding":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}'

# Context switches of every thread of process $1 so far.
switches() { cat /proc/$1/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }

# CPU time (clock ticks) of process $1 and its children (nginx's workers).
ticks() { for p in $1 $(pgrep -P $1); do awk '{print $14 + $15}' /proc/$p/stat 2>/dev/null; done | awk '{n += $1} END {print n + 0}'; }

wrk_run() {  # label url [pid]
    before=$( [ -n "${3:-}" ] && switches $3 || echo 0)
    t0=$( [ -n "${3:-}" ] && ticks $3 || echo 0)
    taskset -c "$lcpus" wrk -t ${WRK_THREADS:-2} -c ${CONNECTIONS:-16} -d ${seconds}s --latency -s "$here/busy_calls.lua" "$2" -- "$work/requests.txt" \
        >"$work/wrk.txt" 2>&1 || true
    rps=$(awk '/Requests\/sec/ {print $2}' "$work/wrk.txt")
    total=$(awk '/requests in/ {print $1}' "$work/wrk.txt")
    cs=""
    # CPU per request counts what a busy machine cannot blur: time the
    # server itself spent, not how much of the core it was given.
    [ -n "${3:-}" ] && cs=$(awk -v a=$before -v b=$(switches $3) -v t=$t0 -v u=$(ticks $3) -v n=$total -v hz=$(getconf CLK_TCK) \
        'BEGIN { printf "  %.2f switches/req  %.1f us CPU/req", (b - a) / n, (u - t) * 1e6 / hz / n }')
    printf '%-28s %10s req/s  p50 %8s  p99 %8s%s\n' "$1" "$rps" "$(awk '$1 == "50%" {print $2}' "$work/wrk.txt")" \
        "$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")" "$cs"
    echo "$rps" >"$work/last"
    awk -v t=$t0 -v u=$( [ -n "${3:-}" ] && ticks $3 || echo 0) -v n=$total -v hz=$(getconf CLK_TCK) \
        'BEGIN { print (u - t) * 1e6 / hz / n }' >"$work/cpu"
}

for cpus in ${CORES:-2 2,3}; do
    n=$(echo "$cpus" | awk -F, '{print NF}')
    rm -f "$work/bench.db"*
    taskset -c "$cpus" "$server" --listen 127.0.0.1:$port --db "$work/bench.db" --config "$config" --start-money 100000 \
        --logins-per-minute 0 --accounts-per-hour 0 --access-log ${ACCESS_LOG:-off} >"$work/server.log" 2>&1 &
    pid=$!
    sleep 1
    python3 "$here/prepare.py" --port $port --accounts ${ACCOUNTS:-1000} --out "$work/requests.txt" >/dev/null
    wrk_run "arena-server on $cpus" "http://127.0.0.1:$port" $pid
    ours=$(cat "$work/last")
    ourcpu=$(cat "$work/cpu")
    kill $pid; wait $pid 2>/dev/null || true; pid=""

    printf '%s' "$answer" >"$work/answer.json"
    cat >"$work/nginx.conf" <<CONF
worker_processes $n;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work;
    server {
        listen 127.0.0.1:$nport;
        location / { default_type application/json; return 200 '$answer'; }
    }
}
CONF
    taskset -c "$cpus" "$nginx" -c "$work/nginx.conf" -p "$work" &
    npid=$!
    sleep 1
    wrk_run "nginx on $cpus" "http://127.0.0.1:$nport" $npid
    ref=$(cat "$work/last")
    refcpu=$(cat "$work/cpu")
    kill $npid; wait $npid 2>/dev/null || true; npid=""
    awk -v a="$ours" -v b="$ref" -v c="$cpus" -v x="$ourcpu" -v y="$refcpu" \
        'BEGIN { printf "   ratio on %s: %.2f of nginx by requests/s, %.2f by CPU per request\n", c, a / b, y / x }'
done
