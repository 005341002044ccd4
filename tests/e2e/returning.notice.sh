#!/usr/bin/env bash
# The refused package took nothing: Morfudd keeps her 50 gold, and the
# drags that scrolled the list bought none of the packages they crossed.
set -euo pipefail
source "$(dirname "$0")/world.sh"

expect_equal "her gold" 50 "$(db "SELECT golds FROM players WHERE name = 'Morfudd'")"
