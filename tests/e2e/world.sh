# shellcheck shell=bash
# What the stories' hooks share: the server's world file through sqlite3
# (waiting for the server's own writes), and lookups by a player's name.
# Sourced by the hooks, which run with WORLD and URL set.

db() { sqlite3 -batch -bail -cmd ".timeout 10000" "$WORLD" "$@"; }

# The id of the player of that name.
player_named() { db "SELECT id FROM players WHERE name = '$1'"; }

# The first village of a player.
village_of() { db "SELECT MIN(id) FROM villages WHERE player_id = $1"; }
