#!/usr/bin/env bash
# Branwen sends one Hill Runner to stand in Cadfael's village as a
# reinforcement.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Branwen)
rival=$(player_named Cadfael)
village=$(village_of $player)
target=$(village_of $rival)
level=$(db "SELECT level FROM armies WHERE home_id = $village AND village_id = $village AND unit_id = 303")
as_client "$URL/armies/send/$village/$target/0/303:1:$level" >/dev/null
