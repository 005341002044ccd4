#!/usr/bin/env bash
# Prepares Dafydd's world the way a longer game would have: a store barn and a
# market cross at level 2 in the centre, 1750 of wood, stone and iron, and
# three settlers, who found a second village 20 squares east (or west) of
# the first through the server's own rules. Neither village keeps its
# fields, so that the stocks the screens show change only by what the
# player does.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Dafydd)
village=$(village_of $player)
x=$(db "SELECT x FROM villages WHERE id = $village")
y=$(db "SELECT y FROM villages WHERE id = $village")
east=$((x + 20))
((east <= 50)) || east=$((x - 20))

db "BEGIN;
DELETE FROM buildings WHERE village_id = $village AND type BETWEEN 201 AND 204;
INSERT INTO buildings (village_id, type, side, position, level)
    VALUES ($village, 102, 1, 2, 1), ($village, 110, 1, 3, 2);
UPDATE villages SET wood = 1750, stone = 1750, iron = 1750, crop = 950,
    updated_at = CAST(strftime('%s', 'now') AS INTEGER) WHERE id = $village;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count)
    VALUES ($player, $village, $village, 311, 0, 3);
COMMIT;"

as_client "$URL/village/create/$village/$east/$y" >/dev/null
second=$(db "SELECT id FROM villages WHERE player_id = $player AND id <> $village")
[[ -n $second ]] || { echo "the second village was not founded"; exit 1; }
db "DELETE FROM buildings WHERE village_id = $second AND type BETWEEN 201 AND 204"
