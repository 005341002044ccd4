#!/usr/bin/env bash
# The quarry finished while the window had the focus: no notice more.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "notices once the window was focused" "$(<focused-count)" "$(wc -l <"$NOTICES")"
level=$(db "SELECT level FROM buildings WHERE type = 202 AND village_id = $(village_of "$(player_named Mabon)")")
expect_equal "the quarry's level" 2 "$level"
