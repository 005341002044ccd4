#!/usr/bin/env bash
# The market cross Aeron built stands at level 1, and the exchange bought
# back the 100 iron it cost.
set -euo pipefail
source "$(dirname "$0")/world.sh"

village=$(village_of "$(player_named Aeron)")
expect_equal "the market cross's level" 1 "$(db "SELECT level FROM buildings WHERE village_id = $village AND type = 110")"
expect_equal "the iron" 1840 "$(db "SELECT CAST(iron AS INTEGER) FROM villages WHERE id = $village")"
