#!/usr/bin/env bash
# Aeron registers from a second device. His world is prepared as a longer
# game would have left it: a store barn and a grain loft at level 2, a
# muster yard, a drill ground, a lore house and an envoy house, and no ore
# field, so that iron changes only by what he does; 1840 iron is the
# exchange's 100 back and forth, the Hill Runner's research (1150) and six
# of them (6 × 115). Bethan's village moves 2 squares west and 1 north of
# his, with an envoy house and three pike levies at home.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Aeron)
rival=$(player_named Bethan)
codes=$(db "SELECT COUNT(DISTINCT code) FROM players WHERE id IN ($player, $rival) AND code <> ''")
expect_equal "the devices' codes" 2 "$codes"
village=$(village_of "$player")
target=$(village_of "$rival")
x=$(db "SELECT x FROM villages WHERE id = $village")
y=$(db "SELECT y FROM villages WHERE id = $village")
db "BEGIN;
DELETE FROM villages WHERE x = $x - 2 AND y = $y + 1 AND id <> $target;
UPDATE villages SET x = $x - 2, y = $y + 1 WHERE id = $target;
INSERT INTO buildings (village_id, type, side, position, level) VALUES
    ($village, 102, 1, 2, 2), ($village, 103, 1, 3, 2), ($village, 104, 1, 4, 1),
    ($village, 105, 1, 5, 1), ($village, 106, 1, 6, 1), ($village, 117, 1, 7, 1),
    ($target, 117, 1, 7, 1);
DELETE FROM buildings WHERE village_id = $village AND type = 203;
UPDATE villages SET wood = 4000, stone = 4000, iron = 1840, crop = 4000,
    updated_at = CAST(strftime('%s', 'now') AS INTEGER) WHERE id = $village;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count)
    VALUES ($rival, $target, $target, 301, 0, 3);
COMMIT;"
