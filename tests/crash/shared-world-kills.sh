#!/usr/bin/env bash
# Three server processes share one PostgreSQL world while six players send
# messages through all of them; one process is killed (SIGKILL) mid-load
# and started again on the same database. Checks afterwards:
#
#   - every message whose 200 answer had arrived is in the world exactly
#     once (titles are unique per request, so no title may appear twice);
#   - the sender's state, read through the process that was started again,
#     shows each of its acknowledged messages;
#   - each of the two other processes kept answering 200 while the killed
#     one was down, and every process that was not killed is still running.
#
# Each round kills another of the three. Every request carries a player's
# token on standard input (out of the process list), goes to the next
# process in turn and is logged with its title, the process, the phase of
# the round (load, down, back) and its status; status 000 is no answer.
#
# usage: shared-world-kills.sh BUILD CLUSTER_DIR [ROUNDS]
# BUILD is the build folder (server/ardenmark-server and assets/ in it);
# CLUSTER_DIR is a running postgres-cluster.sh folder, whose "url" file
# names the cluster. ROUNDS defaults to $ARDENMARK_CRASH_ROUNDS, else 2.
# The work folder is removed after a passing run and kept otherwise.
set -euo pipefail
(($# >= 2)) || {
    echo "usage: shared-world-kills.sh BUILD CLUSTER_DIR [ROUNDS]" >&2
    exit 2
}
build=$(cd "$1" && pwd)
cluster=$2
rounds=${3:-${ARDENMARK_CRASH_ROUNDS:-2}}
server=$build/server/ardenmark-server
assets=$build/assets
processes=3
players=6
# Seconds of load before the kill, with the victim down, and after it is back.
load_before=2 load_down=2 load_back=1

[[ -x $server ]] || {
    echo "no server at $server" >&2
    exit 2
}
[[ -s $cluster/url ]] || {
    echo "no cluster URL in $cluster/url: is the cluster running?" >&2
    exit 2
}
base_url=$(<"$cluster/url")
database=crash_shared_$$_$RANDOM
db_url=${base_url%/*}/$database

work=$(mktemp -d "${TMPDIR:-/tmp}/shared-world-kills.XXXXXX")
chmod 700 "$work"
cd "$work"

declare -a pids urls logs workers
database_made=0
failures=0
round=0

show_logs() {
    local log
    for log in server-*.log; do
        [[ -f $log ]] || continue
        echo "--- last lines of $log" >&2
        tail -n 15 "$log" >&2
    done
}

# Everything this script started goes, whichever way it ends: the loops,
# the servers (gently, then at once), and the database.
cleanup() {
    local status=$? pid
    trap - EXIT
    touch stop 2>/dev/null || true
    for pid in "${workers[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${workers[@]}"; do wait "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do [[ -z $pid ]] || kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        [[ -n $pid ]] || continue
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if ((database_made)); then
        psql "$base_url" -qAtc "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 ||
            echo "could not drop the database $database" >&2
    fi
    if ((status == 0)); then
        rm -rf "$work"
    else
        show_logs
        echo "the work folder is kept: $work" >&2
    fi
    exit "$status"
}
# For served_url; its trap for a single server gives way to cleanup's.
# shellcheck source=SCRIPTDIR/../support/server-process.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/server-process.sh"
trap cleanup EXIT
trap 'exit 130' INT TERM

die() {
    echo "FAIL: $*" >&2
    exit 1
}

fail() {
    echo "FAIL [round $round]: $*" >&2
    failures=$((failures + 1))
}

sql() { psql "$db_url" -v ON_ERROR_STOP=1 -qAtc "$1"; }

# Starts process SLOT on the shared database on a free port, with a log of
# its own for each start; ready SLOT waits until it answers the names list
# and then gives its address to the loops, in url-SLOT.
starts=0
launch() {
    local slot=$1
    starts=$((starts + 1))
    logs[slot]=server-$slot.$starts.log
    "$server" --database "$db_url" --port 0 --assets "$assets" --speed 1 >"${logs[slot]}" 2>&1 &
    pids[slot]=$!
}

ready() {
    local slot=$1 log=${logs[$1]}
    urls[slot]=$(served_url "$log" "${pids[slot]}" 300) || die "server $slot did not start (see $log)"
    for _ in $(seq 100); do
        curl -fsS -o /dev/null --max-time 2 "${urls[slot]}/game/players" 2>/dev/null && break
        sleep 0.05
    done
    curl -fsS -o /dev/null --max-time 5 "${urls[slot]}/game/players" ||
        die "server $slot at ${urls[slot]} does not answer the names list"
    echo "${urls[slot]}" >"url-$slot.new"
    mv "url-$slot.new" "url-$slot"
}

set_phase() {
    echo "$1" >phase.new
    mv phase.new phase
}

# A request with player K's token: request K URL [FILE [SECONDS]] prints
# the status, 000 when no answer came, and keeps the body in FILE.
request() {
    local k=$1 url=$2 out=${3:-/dev/null} seconds=${4:-3}
    printf 'Authorization: Bearer %s\n' "$(<"token-$k")" |
        curl -sS -o "$out" -w '%{http_code}' --max-time "$seconds" -H @- "$url" 2>/dev/null || true
}

# Player K's loop for a round: a message to the next player through the
# next process in turn until the stop file appears, and never past a
# minute or 20000 requests should the driver lose track of it.
act() {
    local k=$1
    local me=${ids[k]} other=${ids[(k + 1) % players]}
    local n=0 slot title phase status deadline=$((EPOCHSECONDS + 60))
    while [[ ! -f stop ]] && ((n < 20000 && EPOCHSECONDS < deadline)); do
        n=$((n + 1))
        slot=$(((k + n) % processes))
        title=p${k}r${round}n${n}
        phase=$(<phase)
        status=$(request "$k" "$(<"url-$slot")/messages/create/$me/$other/$title/Sent%20while%20a%20server%20fell")
        echo "$title $slot $phase $status" >>"sent-r$round-$k"
    done
}

# The acknowledged titles of every round so far, sorted: of all players,
# or of player K alone.
acked() {
    local files
    if (($#)); then files=(sent-r*-"$1"); else files=(sent-r*-*); fi
    [[ -f ${files[0]} ]] || return 0
    awk '$4 == 200 { print $1 }' "${files[@]}" | sort
}

check_round() {
    local victim=$1 slot k oks others missing twice survived=()
    # The survivors answered while the victim was down.
    for ((slot = 0; slot < processes; slot++)); do
        ((slot != victim)) || continue
        kill -0 "${pids[slot]}" 2>/dev/null || fail "server $slot, not killed, has stopped"
        oks=$(awk -v s="$slot" '$2 == s && $3 == "down" && $4 == 200' sent-r"$round"-* | wc -l)
        others=$(awk -v s="$slot" '$2 == s && $3 == "down" && $4 != 200' sent-r"$round"-* | wc -l)
        ((oks > 0)) || fail "server $slot answered no action while server $victim was down"
        survived+=("$oks")
        ((others == 0)) ||
            echo "round $round: server $slot gave $others answers other than 200 while server $victim was down"
    done

    echo "round $round: killed server $victim;" \
        "$(awk '$4 == 200' sent-r"$round"-* | wc -l) of $(cat sent-r"$round"-* | wc -l) actions acknowledged," \
        "${survived[*]} by the others while it was down"

    # Every acknowledged title, of this round and the ones before, is in the
    # world; no title is there twice.
    sql "SELECT title FROM messages" | sort >world-titles
    missing=$(comm -23 <(acked) world-titles)
    [[ -z $missing ]] || fail "acknowledged messages missing from the world: $(head -n 5 <<<"$missing" | tr '\n' ' ')"
    twice=$(uniq -d world-titles)
    [[ -z $twice ]] || fail "messages stored twice: $(head -n 5 <<<"$twice" | tr '\n' ' ')"

    # Each sender's state, read through the process that came back.
    for ((k = 0; k < players; k++)); do
        if [[ $(request "$k" "${urls[victim]}/game/player/${ids[k]}" "state-$k.json" 20) != 200 ]]; then
            fail "player $k: no state from server $victim after its restart"
            continue
        fi
        missing=$(comm -23 <(acked "$k") <(jq -r --argjson me "${ids[k]}" \
            '.messages[] | select(.sender == $me) | .title' "state-$k.json" | sort))
        [[ -z $missing ]] ||
            fail "player $k: acknowledged messages missing from its state: $(head -n 5 <<<"$missing" | tr '\n' ' ')"
    done
}

psql "$base_url" -qAtc "CREATE DATABASE $database" >/dev/null
database_made=1

# The three start together, as a fleet would on a new world: the first
# start makes the tables while the others wait for it.
for ((slot = 0; slot < processes; slot++)); do launch "$slot"; done
for ((slot = 0; slot < processes; slot++)); do ready "$slot"; done

declare -a ids
for ((k = 0; k < players; k++)); do
    answer=$(curl -fsS --max-time 10 "${urls[k % processes]}/game/register/Sharer$k/device-$k")
    ids[k]=$(jq -r '.player.id' <<<"$answer")
    [[ ${ids[k]} =~ ^[1-9][0-9]*$ ]] || die "registration of player $k answered: $answer"
    (
        umask 077
        jq -r '.token' <<<"$answer" >"token-$k"
    )
done

kills=()
for ((round = 1; round <= rounds; round++)); do
    victim=$(((round - 1) % processes))
    rm -f stop
    set_phase load
    workers=()
    for ((k = 0; k < players; k++)); do
        act "$k" &
        workers+=($!)
    done
    sleep "$load_before"
    kill -9 "${pids[victim]}" || die "server $victim had stopped before its kill"
    wait "${pids[victim]}" 2>/dev/null || true
    pids[victim]=
    kills+=("${urls[victim]##*:}")
    set_phase down
    sleep "$load_down"
    launch "$victim"
    ready "$victim"
    set_phase back
    sleep "$load_back"
    touch stop
    for worker in "${workers[@]}"; do wait "$worker"; done
    workers=()
    check_round "$victim"
done

total=$(acked | wc -l)
sent=$(cat sent-r* | wc -l)
if ((failures > 0)); then
    echo "$failures checks failed ($total of $sent actions acknowledged)" >&2
    exit 1
fi
echo "$rounds rounds, $total of $sent actions acknowledged on a world shared by $processes servers," \
    "killed the ones on ports ${kills[*]}: none lost, none twice"
