# shellcheck shell=bash
# The server process of a shell driver: its pid, and stopping it, which also
# happens when the driver exits however it ends. Sourced by the drivers.

server_pid=
stop_server() {
    [[ -n $server_pid ]] || return 0
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
}
trap stop_server EXIT

# served_url LOG PID [TRIES]: waits until the server writing LOG says where
# it serves and prints that address; prints nothing and fails when PID ends
# first or TRIES × 50 ms (100 by default) pass without it.
served_url() {
    local log=$1 pid=$2 tries=${3:-100} i
    for ((i = 0; i < tries; i++)); do
        grep -q 'serving http://' "$log" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    grep -o 'http://127.0.0.1:[0-9]*' "$log" 2>/dev/null | head -n 1 | grep .
}
