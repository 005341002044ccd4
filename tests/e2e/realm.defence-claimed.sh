#!/usr/bin/env bash
# Bethan's prize as the best defender: 50 gold more, and claimed once.
set -euo pipefail
source "$(dirname "$0")/world.sh"

rival=$(player_named Bethan)
expect_equal "Bethan's gold" 100 "$(db "SELECT golds FROM players WHERE id = $rival")"
expect_equal "her defence place" 1 "$(db "SELECT claimed FROM period_points WHERE player_id = $rival AND kind = 2")"
expect_equal "Aeron's attack place" 0 "$(db "SELECT claimed FROM period_points WHERE player_id = $(player_named Aeron) AND kind = 1")"
