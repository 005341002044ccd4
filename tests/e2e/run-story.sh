#!/usr/bin/env bash
# Plays a story of several players against one real server: each player is
# a real client, headless, with a data folder and a device id of its own.
# The players take turns: STORY.N-WHO.script is turn N, played by WHO, in
# the order of N. A player who comes back keeps the data folder of its last
# turn (data-WHO in the work folder), as a player who closed the game and
# opened it again would. The server runs through the whole story.
#
# Each turn runs in a folder of its own (turn-N-WHO), where its screenshots
# and dumps stay. Hooks work as with run-with-server.sh: STORY.NAME.sh runs
# once, when a turn writes the screenshot NAME.png, with WORLD (the server's
# world file), URL (the server) and TURN (the folder of the turn) in its
# environment, in the work folder. A hook that fails fails the story; so
# does a turn that fails, and the turns after it do not run. A turn may
# have a hook of its own, STORY.N-WHO.before.sh, run just before the turn
# starts, with DATA (the player's data folder) too: what happens to a
# device between two games (a file lost or damaged). And a turn may bring
# STORY.N-WHO.args, whose words (on one line or several) are extra
# arguments of its client, e.g. "--window 1600x900" for a wide window.
#
# usage: run-story.sh CLIENT SERVER STORY WORKDIR [SPEED]
#   STORY is the path of the story without its suffixes, e.g. tests/e2e/realm
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
client=$1 server=$2 story=$3 work=$4 speed=${5:-200}

turns=()
for script in "$story".*-*.script; do
    [[ -f $script ]] && turns+=("$script")
done
((${#turns[@]} > 0)) || { echo "no turns found for $story" >&2; exit 2; }
# The turn's number orders them, 10 after 9.
mapfile -t turns < <(printf '%s\n' "${turns[@]}" | awk -F/ '{ n = $NF; sub(/^[^.]*\./, "", n); sub(/-.*/, "", n); print n "\t" $0 }' | sort -n | cut -f2)

hooks=()
for hook in "$story".*.sh; do
    [[ -f $hook && $hook != *.before.sh ]] && hooks+=("$hook")
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"
work=$PWD

# shellcheck source=SCRIPTDIR/../support/server-process.sh
source "$support/server-process.sh"

: >server.log
"$server" --port 0 --world world.db3 --speed "$speed" >>server.log 2>&1 &
server_pid=$!
url=$(served_url server.log "$server_pid" || true)
[[ -n $url ]] || { echo "the server did not start:" >&2; cat server.log >&2; exit 1; }

declare -A hook_ran=()
hook_failed=
run_hooks() {
    local turn=$1 hook name
    for hook in "${hooks[@]}"; do
        name=${hook##*/}
        name=${name%.sh}
        name=${name#*.}
        [[ -z ${hook_ran[$name]:-} && -f $turn/$name.png ]] || continue
        hook_ran[$name]=1
        if ! WORLD=$work/world.db3 URL=$url TURN=$work/$turn bash "$hook" >"hook-$name.log" 2>&1; then
            echo "the hook $name failed (turn $turn):" >&2
            cat "hook-$name.log" >&2
            hook_failed=1
        fi
    done
}

for script in "${turns[@]}"; do
    base=${script##*/}
    base=${base%.script}
    base=${base#*.}
    who=${base#*-}
    turn=turn-$base
    mkdir -p "$turn" "data-$who"
    before=${script%.script}.before.sh
    if [[ -f $before ]] &&
        ! WORLD=$work/world.db3 URL=$url DATA=$work/data-$who bash "$before" >"before-$base.log" 2>&1; then
        echo "the hook before turn $base failed:" >&2
        cat "before-$base.log" >&2
        exit 1
    fi
    extra=()
    args=${script%.script}.args
    # read ends at the file's end, which it reports as a failure.
    if [[ -f $args ]]; then read -r -d '' -a extra <"$args" || true; fi
    echo "turn $base: $who plays $script ${extra[*]}"
    (cd "$turn" && exec "$client" --headless --server "$url" --data-dir "$work/data-$who" \
        --device-id "device-$who" "${extra[@]}" --script "$script") &
    client_pid=$!
    while kill -0 "$client_pid" 2>/dev/null; do
        ((${#hooks[@]} == 0)) || run_hooks "$turn"
        sleep 0.05
    done
    status=0
    wait "$client_pid" || status=$?
    # A screenshot taken just before the end still gets its hook.
    ((${#hooks[@]} == 0)) || run_hooks "$turn"
    if ((status != 0)); then
        echo "turn $base failed with status $status" >&2
        exit "$status"
    fi
    [[ -z $hook_failed ]] || exit 1
done

for hook in "${hooks[@]}"; do
    name=${hook##*/}
    name=${name%.sh}
    name=${name#*.}
    [[ -n ${hook_ran[$name]:-} ]] || { echo "the hook $name never ran" >&2; exit 1; }
done
