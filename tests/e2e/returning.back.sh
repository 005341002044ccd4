#!/usr/bin/env bash
# Mabon came back as the same player, not as a second one: the realm has no
# account more than at his registration, and the world issued him a new
# token, which his client keeps in place of the lost one.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "the players named Mabon" 1 "$(db "SELECT COUNT(*) FROM players WHERE name = 'Mabon'")"
expect_equal "the players" "$(<players-registered)" "$(db "SELECT COUNT(*) FROM players")"
player=$(player_named Mabon)
expect_equal "his villages" 1 "$(db "SELECT COUNT(*) FROM villages WHERE player_id = $player")"
[[ -s data-mabon/token ]] || { echo "his client keeps no token"; exit 1; }
hash=$(db "SELECT token_hash FROM players WHERE id = $player")
[[ $hash != "$(<token-hash-registered)" ]] || { echo "the world issued him no new token"; exit 1; }
expect_equal "the hash of the token his client keeps" "$hash" "$(sha256sum <data-mabon/token | cut -d' ' -f1)"
printf '%s\n' "$hash" >token-hash-back
