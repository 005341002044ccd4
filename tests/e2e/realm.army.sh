#!/usr/bin/env bash
# The Hill Runner is researched, and six of them stand at home.
set -euo pipefail
source "$(dirname "$0")/world.sh"

village=$(village_of "$(player_named Aeron)")
expect_equal "the research" 1 "$(db "SELECT ready FROM researches WHERE village_id = $village AND unit_id = 303")"
expect_equal "the Hill Runners at home" 6 \
    "$(db "SELECT SUM(count) FROM armies WHERE home_id = $village AND village_id = $village AND unit_id = 303")"
