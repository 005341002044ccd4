#!/usr/bin/env bash
# Mabon's device loses its token between two games; his settings, with his
# player's id, and his account stay.
set -euo pipefail
[[ -s $DATA/token ]] || { echo "there was no token to lose"; exit 1; }
rm "$DATA/token"
