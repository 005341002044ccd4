#!/usr/bin/env bash
# Cadfael sees both posts of the thread too.
set -euo pipefail
source "$(dirname "$0")/world.sh"

thread=$(db "SELECT MIN(id) FROM posts WHERE parent_id = 0")
page=$(as_player Cadfael "$URL/forum/thread/$thread")
for text in "Who comes to market?" "I will bring wool."; do
    grep -qF "$text" <<<"$page" || { echo "the thread lacks '$text': $page"; exit 1; }
done
