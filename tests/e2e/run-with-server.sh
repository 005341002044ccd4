#!/usr/bin/env bash
# Runs the real client headless with a script against the real server, in a
# fresh folder. The script may ask for the server to be stopped and started
# again by writing the screenshots "stop-server.png" and "start-server.png"
# in the working folder; this driver watches for them.
#
# A story may also bring hooks: STORY.NAME.sh beside STORY.script runs once
# when the script writes the screenshot NAME.png, with WORLD (the server's
# world file) and URL (the server) in its environment, to prepare the world
# or to check it from the server's side. A hook that fails fails the story.
#
# usage: run-with-server.sh CLIENT SERVER SCRIPT WORKDIR [SPEED]
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
client=$1 server=$2 script=$3 work=$4 speed=${5:-200}

rm -rf "$work"
mkdir -p "$work"
cd "$work"
work=$PWD

server_pid=
start_server() {
    local port=$1
    : >server.log
    "$server" --port "$port" --world world.db3 --speed "$speed" >>server.log 2>&1 &
    server_pid=$!
    served_url server.log "$server_pid" >/dev/null && return 0
    echo "the server did not start:" >&2
    cat server.log >&2
    return 1
}
# shellcheck source=SCRIPTDIR/../support/server-process.sh
source "$support/server-process.sh"

start_server 0
url=$(served_url server.log "$server_pid")
port=${url##*:}

"$client" --headless --server "$url" --data-dir data --script "$script" &
client_pid=$!

hooks=()
for hook in "${script%.script}".*.sh; do
    [[ -f $hook ]] && hooks+=("$hook")
done
declare -A hook_ran=()
hook_failed=
run_hooks() {
    local hook name
    for hook in "${hooks[@]}"; do
        name=${hook##*/}
        name=${name%.sh}
        name=${name#*.}
        [[ -z ${hook_ran[$name]:-} && -f $name.png ]] || continue
        hook_ran[$name]=1
        if ! WORLD=$work/world.db3 URL=$url bash "$hook" >"hook-$name.log" 2>&1; then
            echo "the hook $name failed:" >&2
            cat "hook-$name.log" >&2
            hook_failed=1
        fi
    done
}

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
    ((${#hooks[@]} == 0)) || run_hooks
    sleep 0.05
done
status=0
wait "$client_pid" || status=$?
[[ -z $hook_failed ]] || exit 1
exit "$status"
