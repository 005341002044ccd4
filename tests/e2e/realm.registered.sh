#!/usr/bin/env bash
# Bethan is registered from her own device: she has a village, a token her
# client keeps, and that token opens her state.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Bethan)
[[ -n $player ]] || { echo "Bethan is not registered"; exit 1; }
[[ -n $(village_of "$player") ]] || { echo "Bethan has no village"; exit 1; }
state=$(as_device bethan "$URL/game/player/$player")
grep -qF "Bethan's village" <<<"$state" || { echo "her state lacks her village: $state"; exit 1; }
