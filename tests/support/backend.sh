# Sourced by the scripted journeys: a throw-away folder, a standalone backend
# on a free loopback port, and one way to fail with a file's contents.
#   start_backend SERVER CONFIG [server flags...]   sets SERVER_PID and PORT
#   stop_backend                                    waits for it to exit
#   fail WHY FILE
DIR=$(mktemp -d)
SERVER_PID=""
PORT=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null
    rm -rf "$DIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    echo "--- $2 ---"
    cat "$2"
    exit 1
}

start_backend() {
    server="$1"
    config="$2"
    shift 2
    "$server" --listen 127.0.0.1:0 --db "$DIR/server.db" --config "$config" "$@" >"$DIR/server.txt" 2>&1 &
    SERVER_PID=$!
    for _ in $(seq 1 100); do
        PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$DIR/server.txt" | head -n 1)
        [ -n "$PORT" ] && return 0
        sleep 0.1
    done
    fail "the backend did not start" "$DIR/server.txt"
}

stop_backend() {
    kill "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null
    SERVER_PID=""
}
