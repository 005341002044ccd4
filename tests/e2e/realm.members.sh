#!/usr/bin/env bash
# Bethan accepted: both stand in the Iron Oath, and no invitation is left.
set -euo pipefail
source "$(dirname "$0")/world.sh"

alliance=$(db "SELECT id FROM alliances WHERE name = 'Iron Oath'")
expect_equal "the members" "Aeron Bethan" \
    "$(db "SELECT group_concat(name, ' ') FROM (SELECT name FROM players WHERE alliance_id = $alliance ORDER BY name)")"
expect_equal "the requests left" 0 "$(db "SELECT COUNT(*) FROM requests")"
