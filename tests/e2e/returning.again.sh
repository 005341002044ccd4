#!/usr/bin/env bash
# The damaged settings cost Mabon nothing on the server's side: still one
# account, and the token he had, not a new registration. His settings name
# his player again.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "the players" "$(<players-registered)" "$(db "SELECT COUNT(*) FROM players")"
player=$(player_named Mabon)
expect_equal "his token's hash" "$(<token-hash-back)" "$(db "SELECT token_hash FROM players WHERE id = $player")"
grep -aqx "player_id $player" data-mabon/settings || { echo "his settings lack his player's id"; exit 1; }
