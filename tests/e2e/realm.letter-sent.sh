#!/usr/bin/env bash
# Aeron's letter reached Bethan, unread.
set -euo pipefail
source "$(dirname "$0")/world.sh"

letter=$(db "SELECT title || '|' || text || '|' || is_read FROM messages
             WHERE sender = $(player_named Aeron) AND receiver = $(player_named Bethan)")
expect_equal "the letter" "Terms|Swear to my oath and the raids end.|0" "$letter"
