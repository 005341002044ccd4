#!/usr/bin/env bash
# Cadfael answers Morwenna's thread in the public forum.
set -euo pipefail
source "$(dirname "$0")/world.sh"

rival=$(player_named Cadfael)
thread=$(db "SELECT MIN(id) FROM posts WHERE parent_id = 0")
[[ -n $thread ]] || { echo "no thread was started"; exit 1; }
as_player Cadfael "$URL/forum/$rival/0/$thread/Re:%20Market%20day/I%20will%20bring%20wool." >/dev/null
