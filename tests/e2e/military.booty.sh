#!/usr/bin/env bash
# Both battles are fought: each player has a report of each, and the
# survivors are on their way home carrying booty.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Branwen)
rival=$(player_named Cadfael)
village=$(village_of $player)
for who in "$player" "$rival"; do
    reports=$(db "SELECT COUNT(*) FROM reports WHERE player_id = $who")
    [[ $reports == 2 ]] || { echo "player $who has $reports reports, not 2"; exit 1; }
done
carried=$(db "SELECT COALESCE(SUM(wood + stone + iron + crop), 0) FROM movements
              WHERE type = 4 AND target_id = $village")
((carried > 0)) || { echo "the troops come home with no booty"; exit 1; }
