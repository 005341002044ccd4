#!/usr/bin/env bash
# The battle is fought: six Hill Runners against three pike levies and the
# village's own defence. All three pikes fall and one runner; each side has
# its report, and the period's points are Aeron's 3 for attack and
# Bethan's 1 for defence.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Aeron)
rival=$(player_named Bethan)
for who in "$player" "$rival"; do
    expect_equal "the reports of player $who" 1 "$(db "SELECT COUNT(*) FROM reports WHERE player_id = $who")"
done
expect_equal "Bethan's pikes" 0 "$(db "SELECT COALESCE(SUM(count), 0) FROM armies WHERE player_id = $rival")"
expect_equal "the points" "$player:1:3 $rival:2:1" \
    "$(db "SELECT group_concat(player_id || ':' || kind || ':' || points, ' ') FROM
           (SELECT * FROM period_points ORDER BY kind)")"
