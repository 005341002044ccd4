#!/usr/bin/env bash
# The shipment is on its way: the server holds one trade movement from the
# first village to the second (type 3), carrying exactly what the dialog
# sent.
set -euo pipefail
source "$(dirname "$0")/world.sh"

player=$(player_named Dafydd)
carts=$(db "SELECT wood || '-' || stone || '-' || iron || '-' || crop FROM movements
            WHERE player_id = $player AND type = 3")
[[ $carts == 500-0-0-0 ]] || { echo "expected one shipment of 500-0-0-0, found: '$carts'"; exit 1; }
