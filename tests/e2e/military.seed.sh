#!/usr/bin/env bash
# Prepares Branwen's world the way a longer game would have: a store barn
# and a grain loft at level 5, a muster yard, a drill ground, an academy and
# a smithy at level 2 in the centre, and 20000 of wood, stone and crop. Iron
# is counted out (no iron field): the research of the Hill Runner (1150),
# its first improvement (644) and six of them (6 × 115), so that the
# training slider's far end is exactly six. A second
# player, Cadfael, registers and his village is moved 14 squares east (or
# west) of hers, so that a march of her quickest troops takes 12 s at the
# story's speed.
set -euo pipefail
source "$(dirname "$0")/world.sh"

register_player Cadfael rival-device
player=$(player_named Branwen)
rival=$(player_named Cadfael)
village=$(village_of $player)
target=$(village_of $rival)
move_beside "$village" "$target" 14

db "BEGIN;
INSERT INTO buildings (village_id, type, side, position, level) VALUES
    ($village, 102, 1, 2, 5), ($village, 103, 1, 3, 5), ($village, 104, 1, 4, 1),
    ($village, 105, 1, 5, 1), ($village, 106, 1, 6, 1), ($village, 107, 1, 7, 2);
DELETE FROM buildings WHERE village_id = $village AND type = 203;
UPDATE villages SET wood = 20000, stone = 20000, iron = 2484, crop = 20000,
    updated_at = CAST(strftime('%s', 'now') AS INTEGER) WHERE id = $village;
COMMIT;"
