#!/usr/bin/env bash
# Aeron's prize as the best attacker: 50 gold more, and claimed.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Aeron)
expect_equal "Aeron's gold" 100 "$(db "SELECT golds FROM players WHERE id = $player")"
expect_equal "his attack place" 1 "$(db "SELECT claimed FROM period_points WHERE player_id = $player AND kind = 1")"
