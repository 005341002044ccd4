#!/usr/bin/env bash
# Kills the real server (SIGKILL) while several players act at once, starts
# it again on the same world, and checks that every action whose answer had
# come back is still there. Each player is a loop of requests of its own
# with its own token: messages to the next player, renames of its village,
# new fields on its village's outer ring. An action counts as acknowledged
# once its 200 answer has arrived whole, and for a new field only when that
# answer shows the field (the server answers 200 to a refused action too).
#
# A rename is checked against the order of the player's own requests: the
# village must carry the last acknowledged name or one sent after it (the
# answer to that one may have been lost with the server).
#
# usage: server-kills.sh SERVER WORKDIR [ROUNDS]
# ROUNDS defaults to $ARDENMARK_CRASH_ROUNDS, else 4; the long run is
# ARDENMARK_CRASH_ROUNDS=200.
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
server=$1 work=$2
rounds=${3:-${ARDENMARK_CRASH_ROUNDS:-4}}
players=4

rm -rf "$work"
mkdir -p "$work"
cd "$work"

server_pid=
port=0
start_server() {
    for _ in $(seq 50); do
        : >server.log
        "$server" --port "$port" --world world.db3 --speed 10000 >>server.log 2>&1 &
        server_pid=$!
        if url=$(served_url server.log "$server_pid"); then
            port=${url##*:}
            return 0
        fi
        # The port of the run before may not be free again yet.
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        sleep 0.2
    done
    echo "the server did not start:" >&2
    cat server.log >&2
    exit 1
}
# shellcheck source=SCRIPTDIR/../support/server-process.sh
source "$support/server-process.sh"

world() { sqlite3 -batch -bail -cmd ".timeout 10000" world.db3 "$@"; }

# A request with a player's token (sent on standard input, out of the
# process list): request K PATH writes the body to body-K and prints the
# status, 000 when no answer came.
request() {
    printf 'Authorization: Bearer %s\n' "$(<"token-$1")" |
        curl -sS -o "body-$1" -w '%{http_code}' --max-time 10 -H @- "$url/$2" 2>/dev/null || true
}

# One player's loop for a round: acts until the round's stop file appears.
act() {
    local k=$1 round=$2
    local me=${ids[k]} other=${ids[(k + 1) % players]} village=${villages[k]}
    local seq=0 status position=0
    while [[ ! -f stop ]]; do
        seq=$((seq + 1))
        case $((seq % 3)) in
        0)
            local title=p${k}r${round}n${seq}
            status=$(request "$k" "messages/create/$me/$other/$title/Sent%20before%20the%20fall")
            [[ $status != 200 ]] || echo "message $title" >>"acked-$k"
            ;;
        1)
            local name=V${k}r${round}n${seq}
            echo "rename $seq $name" >>"sent-$k"
            status=$(request "$k" "village/rename/$village/$name")
            [[ $status != 200 ]] || echo "rename $seq $name" >>"acked-$k"
            ;;
        2)
            ((position < 20)) || continue
            position=$((position + 1))
            status=$(request "$k" "building/create/$village/0/$position/201")
            if [[ $status == 200 ]] &&
                jq -e --argjson v "$village" --argjson p "$position" \
                    'any(.buildings[]?; .village_id == $v and .side == 0 and .position == $p)' \
                    "body-$k" >/dev/null 2>&1; then
                echo "build $position" >>"acked-$k"
            fi
            ;;
        esac
    done
}

failures=0
fail() {
    echo "FAIL [round $round]: $*" >&2
    failures=$((failures + 1))
}

check_player() {
    local k=$1 me=${ids[$1]} village=${villages[$1]}
    [[ -f acked-$k ]] || return 0
    local kind first
    while read -r kind first _; do
        case $kind in
        message)
            [[ $(world "SELECT COUNT(*) FROM messages WHERE sender = $me AND title = '$first'") == 1 ]] ||
                fail "player $k: the acknowledged message $first is gone"
            ;;
        build)
            [[ $(world "SELECT COUNT(*) FROM buildings WHERE village_id = $village AND side = 0 AND
                        position = $first AND type = 201") == 1 ]] ||
                fail "player $k: the acknowledged field at $first is gone"
            ;;
        esac
    done <"acked-$k"
    # The village's name: the last acknowledged one or one sent after it.
    local last name allowed
    last=$(awk '$1 == "rename" { seq = $2 } END { print seq + 0 }' "acked-$k")
    if ((last > 0)); then
        name=$(world "SELECT name FROM villages WHERE id = $village")
        allowed=$(awk -v last="$last" -v name="$name" '$2 >= last && $3 == name { found = 1 } END { print found + 0 }' "sent-$k")
        [[ $allowed == 1 ]] || fail "player $k: the village is called '$name' after rename $last was acknowledged"
    fi
    acked_total=$((acked_total + $(wc -l <"acked-$k")))
    return 0
}

start_server
declare -a ids villages
for ((k = 0; k < players; k++)); do
    answer=$(curl -fsS "$url/game/register/Faller$k/device-$k")
    ids[k]=$(jq -r '.player.id' <<<"$answer")
    (
        umask 077
        jq -r '.token' <<<"$answer" >"token-$k"
    )
    villages[k]=$(world "SELECT MIN(id) FROM villages WHERE player_id = ${ids[k]}")
done

acked_total=0
for ((round = 1; round <= rounds; round++)); do
    # Each round starts with an empty outer ring and full stocks, so that the
    # new fields have their plots and their price.
    stop_server
    world "BEGIN;
        DELETE FROM queue WHERE building_id IN (SELECT id FROM buildings WHERE side = 0);
        DELETE FROM buildings WHERE side = 0;
        UPDATE villages SET wood = 1000, stone = 1000, iron = 1000, crop = 1000,
            updated_at = CAST(strftime('%s', 'now') AS INTEGER);
        COMMIT;"
    rm -f stop acked-* sent-*
    start_server
    workers=()
    for ((k = 0; k < players; k++)); do
        act "$k" "$round" &
        workers+=($!)
    done
    delay=$((200 + RANDOM % 1300))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$server_pid"
    wait "$server_pid" 2>/dev/null || true
    server_pid=
    touch stop
    for worker in "${workers[@]}"; do wait "$worker"; done

    start_server
    [[ $(world "PRAGMA integrity_check") == ok ]] || fail "the world fails its integrity check"
    for ((k = 0; k < players; k++)); do check_player "$k"; done
done

if ((failures > 0)); then
    echo "$failures checks failed" >&2
    exit 1
fi
echo "$rounds kills of the server during $acked_total acknowledged actions: none lost"
