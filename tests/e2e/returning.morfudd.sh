#!/usr/bin/env bash
# The look-alike made no account: besides the world's own folk the realm
# holds Mabon and Morfudd, and no one else.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "the players" "Mabon Morfudd" \
    "$(db "SELECT group_concat(name, ' ') FROM (SELECT name FROM players WHERE code <> '' ORDER BY id)")"
