#!/usr/bin/env bash
# Prepares Gwenllian's world: a muster yard (the map reaches 6 squares),
# 5000 of every resource, five Hill Runners and three settlers at home.
# Cadfael registers, and his village is moved 2 squares west and 1 north
# of hers, so that both stand on the map's first screen. The square 3 west
# and 2 south of hers is cleared for the new village.
set -euo pipefail
source "$(dirname "$0")/world.sh"

register_player Cadfael rival-device
player=$(player_named Gwenllian)
village=$(village_of "$player")
target=$(village_of "$(player_named Cadfael)")
x=$(db "SELECT x FROM villages WHERE id = $village")
y=$(db "SELECT y FROM villages WHERE id = $village")

db "BEGIN;
DELETE FROM villages WHERE ((x = $x - 2 AND y = $y + 1) OR (x = $x - 3 AND y = $y - 2)) AND id <> $target;
UPDATE villages SET x = $x - 2, y = $y + 1 WHERE id = $target;
INSERT INTO buildings (village_id, type, side, position, level) VALUES ($village, 104, 1, 4, 1);
UPDATE villages SET wood = 5000, stone = 5000, iron = 5000, crop = 5000,
    updated_at = CAST(strftime('%s', 'now') AS INTEGER) WHERE id = $village;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count) VALUES
    ($player, $village, $village, 303, 1, 5), ($player, $village, $village, 311, 0, 3);
COMMIT;"
