#!/usr/bin/env bash
# Bethan read the letter and her answer went to Aeron.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Aeron)
rival=$(player_named Bethan)
expect_equal "the letter's state" 1 "$(db "SELECT is_read FROM messages WHERE sender = $player AND receiver = $rival")"
expect_equal "the answer" "Re: Terms|I swear it." \
    "$(db "SELECT title || '|' || text FROM messages WHERE sender = $rival AND receiver = $player")"
