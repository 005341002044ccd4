#!/usr/bin/env bash
# Runs the real client headless with a script against the real server, in a
# fresh folder. The script may ask for the server to be stopped and started
# again by writing the screenshots "stop-server.png" and "start-server.png"
# in the working folder; this driver watches for them.
#
# usage: run-with-server.sh CLIENT SERVER SCRIPT WORKDIR [SPEED]
set -euo pipefail
client=$1 server=$2 script=$3 work=$4 speed=${5:-200}

rm -rf "$work"
mkdir -p "$work"
cd "$work"

server_pid=
start_server() {
    local port=$1
    : >server.log
    "$server" --port "$port" --world world.db3 --speed "$speed" >>server.log 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
        grep -q 'serving http://' server.log && return 0
        sleep 0.05
    done
    echo "the server did not start:" >&2
    cat server.log >&2
    return 1
}
stop_server() {
    [[ -n $server_pid ]] || return 0
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
}
trap stop_server EXIT

start_server 0
url=$(grep -o 'http://127.0.0.1:[0-9]*' server.log | head -n 1)
port=${url##*:}

"$client" --headless --server "$url" --data-dir data --script "$script" &
client_pid=$!

# Serve the script's requests to stop and start the server while it runs.
stopped=
while kill -0 "$client_pid" 2>/dev/null; do
    if [[ -z $stopped && -f stop-server.png ]]; then
        stop_server
        stopped=1
    elif [[ -n $stopped && $stopped != restarted && -f start-server.png ]]; then
        start_server "$port"
        stopped=restarted
    fi
    sleep 0.05
done
wait "$client_pid"
