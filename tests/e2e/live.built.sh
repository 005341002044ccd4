#!/usr/bin/env bash
# The construction finished while the window was in the background: its
# notice came, under the game's name, with the way back to the game. Then
# Rhodri sends his five Hill Runners against Mabon's village, and a letter.
set -euo pipefail
source "$(dirname "$0")/world.sh"

notice=$(grep '"summary":"Construction finished"' "$NOTICES" || true)
[[ $notice == *'"body":"Timber Stand reached level 2 in Mabon'* ]] ||
    { echo "no notice of the finished timber stand in:"; cat "$NOTICES"; exit 1; }
[[ $notice == *'"app_name":"Ardenmark"'* && $notice == *'"default"'* ]] ||
    { echo "the notice names no game or offers no click: $notice"; exit 1; }

rival=$(player_named Rhodri)
from=$(village_of $rival)
mabon=$(player_named Mabon)
target=$(village_of "$mabon")
as_player Rhodri "$URL/armies/send/$from/$target/2/303:5:1" >/dev/null
as_player Rhodri "$URL/messages/create/$rival/$mabon/Truce%3F/Lay%20down%20your%20arms." >/dev/null
moving=$(db "SELECT COUNT(*) FROM movements WHERE player_id = $rival AND type = 2")
expect_equal "attacks on their way" 1 "$moving"
