#!/usr/bin/env bash
# Bethan's thread is in the alliance's forum, not the public one.
set -euo pipefail
source "$(dirname "$0")/world.sh"

alliance=$(db "SELECT id FROM alliances WHERE name = 'Iron Oath'")
expect_equal "the thread" "$alliance|Muster|My pikes stand ready." \
    "$(db "SELECT alliance_id || '|' || title || '|' || text FROM posts
           WHERE parent_id = 0 AND player_id = $(player_named Bethan)")"
