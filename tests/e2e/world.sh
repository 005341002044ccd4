# shellcheck shell=bash
# What the stories' hooks share: the server's world file through sqlite3
# (waiting for the server's own writes), lookups by a player's name, and
# requests sent with a player's credentials. Sourced by the hooks, which run
# with WORLD and URL set, in the driver's work folder: the client's data
# folder is "data" there.

db() { sqlite3 -batch -bail -cmd ".timeout 10000" "$WORLD" "$@"; }

# The id of the player of that name.
player_named() { db "SELECT id FROM players WHERE name = '$1'"; }

# The first village of a player.
village_of() { db "SELECT MIN(id) FROM villages WHERE player_id = $1"; }

# Moves the village TARGET to the square DISTANCE east of the village
# VILLAGE, or west where the map ends first, taking the square from
# whatever village stood there: usage move_beside VILLAGE TARGET DISTANCE.
move_beside() {
    local village=$1 target=$2 distance=$3 x y east
    x=$(db "SELECT x FROM villages WHERE id = $village")
    y=$(db "SELECT y FROM villages WHERE id = $village")
    east=$((x + distance))
    ((east <= 50)) || east=$((x - distance))
    db "BEGIN;
DELETE FROM villages WHERE x = $east AND y = $y AND id <> $target;
UPDATE villages SET x = $east, y = $y WHERE id = $target;
COMMIT;"
}

# curl with the token kept in FILE as "Authorization: Bearer": usage
# curl_with FILE CURL-ARGUMENTS... The header goes in on standard input, so
# that the token shows in no process list, and nothing here prints it. A
# missing file sends no header, and a server that asks for one answers 401,
# which fails the request.
curl_with() {
    local file=$1
    shift
    if [[ -s $file ]]; then
        printf 'Authorization: Bearer %s\n' "$(<"$file")" | curl -fsS -H @- "$@"
    else
        curl -fsS "$@"
    fi
}

# A request for the client's own player, with the token the client keeps.
as_client() { curl_with data/token "$@"; }

# Registers a second player as its own device would (register_player NAME
# CODE) and keeps the token of the answer in this folder, private, for the
# hooks that act for that player later.
register_player() {
    local answer
    answer=$(curl -fsS "$URL/game/register/$1/$2")
    (
        umask 077
        grep -o '"token" *: *"[0-9a-f]\{64\}"' <<<"$answer" | grep -o '[0-9a-f]\{64\}' >"token-$1" || true
    )
}

# A request for a player that register_player made: as_player NAME CURL-ARGUMENTS...
as_player() {
    local name=$1
    shift
    curl_with "token-$name" "$@"
}

# A request with the token that the client of a story's player keeps in its
# own data folder (run-story.sh gives each player data-WHO): usage
# as_device WHO CURL-ARGUMENTS...
as_device() {
    local who=$1
    shift
    curl_with "data-$who/token" "$@"
}

# Fails the hook with a message unless the two values are equal: usage
# expect_equal WHAT EXPECTED ACTUAL.
expect_equal() {
    [[ $3 == "$2" ]] || { echo "$1: expected '$2', found '$3'"; exit 1; }
}
