#!/usr/bin/env bash
# Cadfael accepts Rhiannon's invitation; both now stand in her alliance.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Rhiannon)
rival=$(player_named Cadfael)
alliance=$(db "SELECT alliance_id FROM players WHERE id = $player")
request=$(db "SELECT id FROM requests WHERE player_id = $rival AND alliance_id = $alliance AND invite = 1")
[[ -n $request ]] || { echo "Cadfael has no invitation"; exit 1; }
as_player Cadfael "$URL/alliances/accept/$rival/$request" >/dev/null
joined=$(db "SELECT alliance_id FROM players WHERE id = $rival")
[[ $joined == "$alliance" ]] || { echo "Cadfael is in alliance '$joined', not $alliance"; exit 1; }
