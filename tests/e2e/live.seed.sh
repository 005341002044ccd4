#!/usr/bin/env bash
# A rival, Rhodri, registers; his village moves 14 squares east (or west)
# of Mabon's, and five Hill Runners stand in it, ready to march.
set -euo pipefail
source "$(dirname "$0")/world.sh"

register_player Rhodri rival-device
player=$(player_named Mabon)
rival=$(player_named Rhodri)
village=$(village_of $player)
target=$(village_of $rival)
move_beside "$village" "$target" 14
db "INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count)
    VALUES ($rival, $target, $target, 303, 1, 5)"
