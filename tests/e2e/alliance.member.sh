#!/usr/bin/env bash
# Cadfael sees the alliance and Rhiannon in it (his own state), then writes
# to the alliance's forum and leaves.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Rhiannon)
rival=$(player_named Cadfael)
alliance=$(db "SELECT alliance_id FROM players WHERE id = $player")
state=$(as_player Cadfael "$URL/game/player/$rival")
grep -qF '"Dragon Court"' <<<"$state" || { echo "Cadfael's state lacks the alliance: $state"; exit 1; }
description=$(db "SELECT description FROM alliances WHERE id = $alliance")
[[ $description == "We keep the peace." ]] || { echo "the description reads '$description'"; exit 1; }
as_player Cadfael "$URL/forum/$rival/$alliance/0/Farewell/I%20ride%20north%20tomorrow." >/dev/null
as_player Cadfael "$URL/alliances/leave/$rival" >/dev/null
left=$(db "SELECT alliance_id FROM players WHERE id = $rival")
[[ $left == 0 ]] || { echo "Cadfael is still in alliance $left"; exit 1; }
