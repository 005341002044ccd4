#!/usr/bin/env bash
# The longest player name arrived whole, with its village.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named WWWWWWWWWWWWWWWWWWWWWWWWW)
[[ -n $player ]] || { echo "the player of 25 letters is not registered"; exit 1; }
[[ -n $(village_of "$player") ]] || { echo "he has no village"; exit 1; }
