#!/bin/sh
# A throw-away PostgreSQL cluster for the store tests, on a unix socket only.
#   cluster.sh start STATEFILE   initdb + pg_ctl start in a new folder under /tmp;
#                                writes the folder (also the socket folder) to STATEFILE
#   cluster.sh ensure STATEFILE  start, but succeed without a cluster when PostgreSQL is not installed
#   cluster.sh halt STATEFILE    stops the server, keeping its data
#   cluster.sh resume STATEFILE  starts a halted server again
#   cluster.sh stop STATEFILE    stops it and removes the folder
# start exits 77 when the PostgreSQL server programs are not installed.
# initdb refuses to run as root, so as root the cluster runs as "nobody".
set -eu
action=${1:?start or stop}
state=${2:?state file}
bindir=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V); do
    [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && bindir=$d
done
if [ -z "$bindir" ]; then
    echo "cluster: PostgreSQL server programs (initdb, pg_ctl) not found; install postgresql" >&2
    rm -f "$state"
    [ "$action" = ensure ] && exit 0
    [ "$action" = stop ] && exit 0
    exit 77
fi
as=""
if [ "$(id -u)" -eq 0 ]; then as="runuser -u nobody --"; fi

case "$action" in
start | ensure)
    dir=$(mktemp -d /tmp/arena-pg-XXXXXX)
    if [ -n "$as" ]; then chown nobody "$dir"; fi
    $as "$bindir/initdb" -D "$dir/data" -U arena -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    # No TCP at all; durability does not matter for a throw-away cluster.
    cat >>"$dir/data/postgresql.conf" <<CONF
unix_socket_directories = '$dir'
listen_addresses = ''
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
shared_buffers = 64MB
CONF
    $as "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null 2>&1 ||
        { cat "$dir/server.log" >&2; rm -rf "$dir"; exit 1; }
    echo "$dir" >"$state"
    ;;
halt)
    dir=$(cat "$state")
    $as "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
    ;;
resume)
    dir=$(cat "$state")
    $as "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null 2>&1
    ;;
stop)
    [ -f "$state" ] || exit 0
    dir=$(cat "$state")
    $as "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir" "$state"
    ;;
*)
    echo "cluster: unknown action $action" >&2
    exit 2
    ;;
esac
