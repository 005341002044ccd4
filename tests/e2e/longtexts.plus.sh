#!/usr/bin/env bash
# Every boost of the player runs for hundreds of hours: the boosts dialog
# shows all seven of them (its rows' countdowns are tagged 71 to 77)
# counting down from 999 hours.
set -euo pipefail

running=$(grep -oE '"tag": *7[1-7], *"name": *"", *"text": *"99[0-9]:[0-5][0-9]:[0-5][0-9]"' "$TURN/plus.json" |
    wc -l)
[[ $running == 7 ]] || { echo "expected seven boosts counting down from 999 hours, found $running"; exit 1; }
