#!/usr/bin/env bash
# Kills the real client (headless, SIGKILL) at random moments and checks
# what it left behind, against the real server started once for the run:
#
#   first  a first start: the name form, the registration, the first
#          downloads, each round a new player in a new data folder;
#   import a start of a player whose state document is large (many villages,
#          buildings, messages and reports), grown a little before each
#          round so that every import changes the store;
#   flush  a player with several villages who flips through them, each flip
#          writing the settings file.
#
# After every kill the data folder is checked as the kill left it (a copy of
# the store, so that the check recovers nothing for the client), then the
# client starts again with a script that gets to the village and dumps it,
# and the folder is checked once more. What must hold: the store passes
# SQLite's integrity check and has every table, an import is there whole or
# not at all, the settings file reads back line by line, a player who had
# registered is the same player afterwards, and the server never holds a
# second player for one device.
#
# The delay before a kill is drawn from the time one uninterrupted run of
# the same kind takes on this machine (measured first), so that the kills
# spread over the whole run in a sanitized build too.
#
# usage: client-kills.sh CLIENT SERVER WORKDIR [ROUNDS]
# ROUNDS (default: $ARDENMARK_CRASH_ROUNDS, else 21) is split evenly over the
# three kinds; ARDENMARK_CRASH_ROUNDS=200 is the long run.
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
client=$1 server=$2 work=$3
rounds=${4:-${ARDENMARK_CRASH_ROUNDS:-21}}
per_kind=$(((rounds + 2) / 3))
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

rm -rf "$work"
mkdir -p "$work"
cd "$work"

# shellcheck source=SCRIPTDIR/../support/server-process.sh
source "$support/server-process.sh"
"$server" --port 0 --world world.db3 --speed 1000 >server.log 2>&1 &
server_pid=$!
url=$(served_url server.log "$server_pid" 200 || true)
[[ -n $url ]] || { echo "the server did not start:" >&2; cat server.log >&2; exit 1; }

failures=0
# How the kills fell: before or after the registration was kept, and on the
# old or the new import.
declare -A fell=()
tally() { fell[$1]=$((${fell[$1]:-0} + 1)); }
fail() {
    echo "FAIL [$round_name]: $*" >&2
    failures=$((failures + 1))
}

world() { sqlite3 -batch -bail -cmd ".timeout 10000" world.db3 "$@"; }
server_id() { world "SELECT id FROM players WHERE name = '$1'"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The value of KEY in a data folder's settings file, empty when missing.
setting() { awk -v key="$2" '$1 == key { print $2 }' "$1/settings" 2>/dev/null || true; }

# Scripts: the full first start of NAME, and the start of a player who has
# registered already. Both end on a dump of the village's scene.
write_scripts() {
    local name=$1
    cat >"register-$name.script" <<EOF
wait-text "Enter a name:" 20000
type "$name"
tap-text "OK"
wait-text "$name's village" 20000
dump village.json
quit
EOF
    cat >"start-$name.script" <<EOF
wait-text "$name's village" 20000
dump village.json
quit
EOF
    {
        echo "wait-text \"$name's village\" 20000"
        for _ in $(seq 40); do
            echo "tap-tag 1437"
            echo "wait-frames 1"
        done
        echo "dump village.json"
        echo "quit"
    } >"flip-$name.script"
}

# Runs the client on a data folder with a script to its end; fails the round
# when the script does not hold.
run_through() {
    local data=$1 script=$2
    rm -f village.json
    if ! timeout 60 "$client" --headless --server "$url" --data-dir "$data" --script "$script" \
        >"$data.out" 2>&1; then
        fail "the client did not get through $script:"
        tail -n 20 "$data.out" >&2
        return 1
    fi
}

# Runs the client and kills it after DELAY ms (it may have ended by then).
run_and_kill() {
    local data=$1 script=$2 delay=$3
    "$client" --headless --server "$url" --data-dir "$data" --script "$script" >"$data.out" 2>&1 &
    local pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# The store as the kill left it, read from a copy with its log.
snapshot() {
    local data=$1
    rm -rf snapshot
    mkdir snapshot
    cp "$data"/save.db3* snapshot/ 2>/dev/null || true
}
store() { sqlite3 -batch -bail "$1/save.db3" "$2"; }

# What an import writes: the counts of the player's tables and the newest
# message and report.
signature() {
    store "$1" "SELECT (SELECT COUNT(*) FROM Villages) || '/' || (SELECT COUNT(*) FROM Builds) || '/' ||
                       (SELECT COUNT(*) || ':' || IFNULL(MAX(ident), 0) FROM Message) || '/' ||
                       (SELECT COUNT(*) || ':' || IFNULL(MAX(ident), 0) FROM Report)"
}

# STARTED is yes once a start has got to the village: from then on the store
# must always hold every table and the player's villages.
check_store() {
    local folder=$1 when=$2 started=$3
    [[ -f $folder/save.db3 ]] || {
        [[ $started == no ]] || fail "$when: no store"
        return 0
    }
    local answer
    answer=$(store "$folder" "PRAGMA integrity_check" 2>&1 | head -n 5)
    [[ $answer == ok ]] || { fail "$when: integrity check: $answer"; return 0; }
    local tables
    tables=$(store "$folder" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN
        ('MapItems', 'Villages', 'Buildings', 'Builds', 'Research', 'Armies', 'Queue', 'Movements',
         'Report', 'Message', 'Player', 'Alliance', 'Requests', 'Winners')" 2>&1)
    # A store killed while its schema was first made may hold none yet.
    [[ $tables == 14 || ($tables == 0 && $started == no) ]] || fail "$when: $tables of 14 tables"
    if [[ $started == yes && $tables == 14 ]]; then
        local villages
        villages=$(store "$folder" "SELECT COUNT(*) FROM Villages")
        ((villages > 0)) || fail "$when: no village in the store of a started player"
    fi
}

check_settings() {
    local data=$1 when=$2
    [[ -f $data/settings ]] || return 0
    local bad
    bad=$(awk 'NR == 1 && $0 == "ardenmark-settings 1" { next }
               !/^[A-Za-z0-9_.-]+ -?[0-9]+$/ { print NR ": " $0 }' "$data/settings")
    [[ -z $bad ]] || fail "$when: damaged settings lines: $bad"
}

# The checks after a kill and after the start that follows it. STARTED is
# yes when an earlier run had got to NAME's village; in a first start the
# server's answer to the registration may have come before the kill too,
# which the settings show. BEFORE_SIG is the store's signature before the
# killed run, for the runs that import.
check_round() {
    local data=$1 name=$2 started=$3 before_sig=${4:-}
    snapshot "$data"
    check_settings "$data" "after the kill"
    local kept_id device_before
    kept_id=$(setting "$data" player_id)
    device_before=$(cat "$data/device-id" 2>/dev/null || true)
    local id
    id=$(server_id "$name")
    if [[ -n $kept_id && $kept_id != 0 ]]; then
        [[ $kept_id == "$id" ]] || fail "the client keeps player $kept_id, the server has '$id' for $name"
    fi
    if [[ $started == yes && (-z $kept_id || $kept_id == 0) ]]; then
        fail "the settings lost the player id of $name"
    fi
    check_store snapshot "after the kill" "$started"
    if [[ $started == no ]]; then
        if [[ -n $kept_id && $kept_id != 0 ]]; then tally registered; else tally unregistered; fi
    fi

    local script=start-$name.script
    [[ -n $kept_id && $kept_id != 0 ]] || script=register-$name.script
    run_through "$data" "$script" || return 0
    grep -q "\"$name's village\"" village.json || fail "the dump shows no village of $name"

    check_settings "$data" "after the new start"
    check_store "$data" "after the new start" yes
    local after_id
    after_id=$(setting "$data" player_id)
    id=$(server_id "$name")
    [[ -n $id && $after_id == "$id" ]] || fail "after the new start the client is '$after_id', the server has '$id'"
    [[ -z $kept_id || $kept_id == 0 || $after_id == "$kept_id" ]] || fail "player $kept_id became $after_id"
    [[ -z $device_before || $(cat "$data/device-id") == "$device_before" ]] || fail "the device id changed"
    local players
    players=$(world "SELECT COUNT(*) FROM players WHERE name_key = (SELECT name_key FROM players WHERE id = '$id')")
    [[ $players == 1 ]] || fail "$players players for $name"

    if [[ -n $before_sig && -f snapshot/save.db3 ]]; then
        local seen after_sig
        seen=$(signature snapshot)
        after_sig=$(signature "$data")
        if [[ $seen == "$after_sig" ]]; then
            tally imported
        elif [[ $seen == "$before_sig" ]]; then
            tally "not imported"
        else
            fail "half an import: the store held $seen, before $before_sig, after $after_sig"
        fi
    fi
}

# Kill delays are drawn from 0 to a little over the time one run takes.
window=0
calibrate() {
    local start
    start=$(now_ms)
    run_through "$@" || exit 1
    window=$(($(now_ms) - start + 50))
}
delay() { echo $(((RANDOM * 32768 + RANDOM) % window)); }

# --- first starts ---------------------------------------------------------
round_name=first-calibration
write_scripts Racer0
calibrate data-first-0 register-Racer0.script
for ((i = 1; i <= per_kind; i++)); do
    round_name=first-$i
    write_scripts "Racer$i"
    run_and_kill "data-first-$i" "register-Racer$i.script" "$(delay)"
    check_round "data-first-$i" "Racer$i" no
done
echo "first starts: $per_kind kills within ${window} ms, ${fell[unregistered]:-0} before the" \
    "registration was kept, ${fell[registered]:-0} after"

# --- imports of a large state ---------------------------------------------
# Hoarder holds 60 villages of 20 buildings, and gets 40 messages and 40
# reports before every start on top of the thousands he has.
round_name=import-setup
write_scripts Hoarder
run_through data-import register-Hoarder.script || exit 1
hoarder=$(server_id Hoarder)
other=$(server_id Racer0)
grow_hoard() {
    local count=$1
    world "BEGIN;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $count)
        INSERT INTO messages (sender, receiver, title, text, created_at)
            SELECT $other, $hoarder, 'Tidings ' || i, printf('%.300c', 'x'), CAST(strftime('%s', 'now') AS INTEGER)
            FROM n;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $count)
        INSERT INTO reports (player_id, title, body, created_at)
            SELECT $hoarder, 'Battle ' || i, printf('%.400c', 'y'), CAST(strftime('%s', 'now') AS INTEGER)
            FROM n;
        COMMIT;"
}
world "BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
    INSERT INTO villages (player_id, name, x, y, wood, stone, iron, crop, updated_at, population)
        SELECT $hoarder, 'Hoarder''s village', 40 - i, -40, 500, 500, 500, 500,
               CAST(strftime('%s', 'now') AS INTEGER), 5 FROM n
        WHERE NOT EXISTS (SELECT 1 FROM villages WHERE x = 40 - i AND y = -40);
    WITH RECURSIVE p(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM p WHERE i < 20)
    INSERT OR IGNORE INTO buildings (village_id, type, side, position, level)
        SELECT v.id, 201 + (p.i % 4), 0, p.i, 1 FROM villages v, p WHERE v.player_id = $hoarder;
    COMMIT;"
grow_hoard 2000
calibrate data-import start-Hoarder.script
for ((i = 1; i <= per_kind; i++)); do
    round_name=import-$i
    before=$(signature data-import)
    grow_hoard 40
    run_and_kill data-import start-Hoarder.script "$(delay)"
    check_round data-import Hoarder yes "$before"
done
echo "imports of $(signature data-import) (villages/buildings/messages/reports): $per_kind kills" \
    "within ${window} ms, ${fell[not imported]:-0} before the import's commit, ${fell[imported]:-0} after"

# --- settings flushes -----------------------------------------------------
round_name=flush-setup
write_scripts Rover
run_through data-flush register-Rover.script || exit 1
rover=$(server_id Rover)
world "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)
    INSERT INTO villages (player_id, name, x, y, wood, stone, iron, crop, updated_at, population)
        SELECT $rover, 'Rover''s village', 45, 40 - i, 500, 500, 500, 500,
               CAST(strftime('%s', 'now') AS INTEGER), 5 FROM n
        WHERE NOT EXISTS (SELECT 1 FROM villages WHERE x = 45 AND y = 40 - i)"
run_through data-flush start-Rover.script || exit 1
calibrate data-flush flip-Rover.script
for ((i = 1; i <= per_kind; i++)); do
    round_name=flush-$i
    rm -f data-flush/settings.tmp
    run_and_kill data-flush flip-Rover.script "$(delay)"
    # The settings are written to a side file first: one left behind is a
    # kill in the middle of a write.
    if [[ -f data-flush/settings.tmp ]]; then tally "mid-write"; else tally "between writes"; fi
    village=$(setting data-flush village_id)
    if [[ -n $village ]]; then
        owner=$(world "SELECT player_id FROM villages WHERE id = $village")
        [[ $owner == "$rover" ]] || fail "the settings name village $village, not one of Rover's"
    fi
    check_round data-flush Rover yes
done
echo "settings flushes: $per_kind kills within ${window} ms, ${fell[mid-write]:-0} in the middle of a" \
    "write, ${fell[between writes]:-0} between writes"

if ((failures > 0)); then
    echo "$failures checks failed" >&2
    exit 1
fi
echo "all $((3 * per_kind)) kills left a consistent client"
