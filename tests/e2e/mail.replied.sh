#!/usr/bin/env bash
# Morwenna's reply reached Cadfael.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Morwenna)
rival=$(player_named Cadfael)
reply=$(db "SELECT title FROM messages WHERE sender = $player AND receiver = $rival")
[[ $reply == "Re: Greetings" ]] || { echo "Cadfael has no reply, found '$reply'"; exit 1; }
