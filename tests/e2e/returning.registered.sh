#!/usr/bin/env bash
# Mabon is registered once, with a village, and the token his client keeps
# is the one the world knows for him. The number of players and his
# token's hash are kept here, so that the next turns can tell whether a
# second account was made or a new token issued.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "the players named Mabon" 1 "$(db "SELECT COUNT(*) FROM players WHERE name = 'Mabon'")"
player=$(player_named Mabon)
[[ -n $(village_of "$player") ]] || { echo "Mabon has no village"; exit 1; }
hash=$(db "SELECT token_hash FROM players WHERE id = $player")
expect_equal "the hash of the token his client keeps" "$hash" "$(sha256sum <data-mabon/token | cut -d' ' -f1)"
db "SELECT COUNT(*) FROM players" >players-registered
printf '%s\n' "$hash" >token-hash-registered
