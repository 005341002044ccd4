#!/usr/bin/env bash
# Branwen sends three Hill Runners to attack Cadfael's village and one to
# raid it, as the map's send dialog would (the same protocol request).
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Branwen)
rival=$(player_named Cadfael)
village=$(village_of $player)
target=$(village_of $rival)
level=$(db "SELECT level FROM armies WHERE home_id = $village AND village_id = $village AND unit_id = 303")
[[ -n $level ]] || { echo "no Hill Runners stand at home"; exit 1; }
as_client "$URL/armies/send/$village/$target/2/303:3:$level" >/dev/null
as_client "$URL/armies/send/$village/$target/1/303:1:$level" >/dev/null
moving=$(db "SELECT COUNT(*) FROM movements WHERE player_id = $player AND type IN (1, 2)")
[[ $moving == 2 ]] || { echo "expected an attack and a raid on the way, found $moving movements"; exit 1; }
