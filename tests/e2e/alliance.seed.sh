#!/usr/bin/env bash
# Cadfael registers; Rhiannon gets a guild hall (the alliance building) and
# the first place of this period's attackers, worth 50 gold.
set -euo pipefail
source "$(dirname "$0")/world.sh"

register_player Cadfael rival-device
player=$(player_named Rhiannon)
village=$(village_of "$player")
db "BEGIN;
INSERT INTO buildings (village_id, type, side, position, level) VALUES ($village, 117, 1, 5, 1);
INSERT INTO period_points (period, player_id, kind, points) VALUES (0, $player, 1, 120);
COMMIT;"
