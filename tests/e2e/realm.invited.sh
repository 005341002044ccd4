#!/usr/bin/env bash
# Aeron founded the Iron Oath, stands in it, and has invited Bethan.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Aeron)
alliance=$(db "SELECT id FROM alliances WHERE name = 'Iron Oath' AND founder_id = $player")
[[ -n $alliance ]] || { echo "Aeron founded no Iron Oath"; exit 1; }
expect_equal "Aeron's alliance" "$alliance" "$(db "SELECT alliance_id FROM players WHERE id = $player")"
expect_equal "Bethan's invitations" 1 \
    "$(db "SELECT COUNT(*) FROM requests WHERE player_id = $(player_named Bethan) AND alliance_id = $alliance AND invite = 1")"
