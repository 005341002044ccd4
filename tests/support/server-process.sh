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
