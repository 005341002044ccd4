#!/usr/bin/env bash
# Cadfael registers next to Morwenna, writes to her, and marches three
# pikemen on her village one square away (under a second at the story's
# speed), so that a battle report is written for both of them.
set -euo pipefail
source "$(dirname "$0")/world.sh"

register_player Cadfael rival-device
player=$(player_named Morwenna)
rival=$(player_named Cadfael)
village=$(village_of "$player")
camp=$(village_of "$rival")
x=$(db "SELECT x FROM villages WHERE id = $village")
y=$(db "SELECT y FROM villages WHERE id = $village")

db "BEGIN;
DELETE FROM villages WHERE x = $x + 1 AND y = $y AND id <> $camp;
UPDATE villages SET x = $x + 1, y = $y WHERE id = $camp;
INSERT INTO armies (player_id, home_id, village_id, unit_id, level, count)
    VALUES ($rival, $camp, $camp, 301, 0, 3);
COMMIT;"
as_player Cadfael "$URL/messages/create/$rival/$player/Greetings/Come%20to%20the%20fair%20at%20dawn." >/dev/null
as_player Cadfael "$URL/armies/send/$camp/$village/2/301:3:0" >/dev/null
