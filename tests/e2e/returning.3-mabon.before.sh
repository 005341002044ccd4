#!/usr/bin/env bash
# Mabon's settings are damaged between two games (bytes no settings file
# holds, his player's id lost with them); his account and token stay.
set -euo pipefail
for kept in account token; do
    [[ -s $DATA/$kept ]] || { echo "the device has no $kept to keep"; exit 1; }
done
printf '\x89\x00\xff\xfeplayer_\x07\r\n\xc3(' >"$DATA/settings"
