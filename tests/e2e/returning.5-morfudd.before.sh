#!/usr/bin/env bash
# Morfudd's village between two games grows as a longer game would have it:
# a store barn at level 8 holds 65000 of wood, stone and iron, so that the
# market's biggest package (50000 for 120 gold) fits, and only her gold,
# the 50 a new player has, stands in its way.
set -euo pipefail
source "$(dirname "$0")/world.sh"

village=$(village_of "$(player_named Morfudd)")
db "INSERT INTO buildings (village_id, type, side, position, level) VALUES ($village, 102, 1, 2, 8)"
expect_equal "her gold" 50 "$(db "SELECT golds FROM players WHERE name = 'Morfudd'")"
