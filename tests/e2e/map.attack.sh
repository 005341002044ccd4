#!/usr/bin/env bash
# The army sent from the map's dialog is on its way: one attack of five
# Hill Runners on Cadfael's village.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Gwenllian)
target=$(village_of "$(player_named Cadfael)")
march=$(db "SELECT type || ' ' || units FROM movements WHERE player_id = $player AND target_id = $target")
[[ $march == "2 303:5:1" ]] || { echo "expected the attack '2 303:5:1', found '$march'"; exit 1; }
