#!/usr/bin/env bash
# How many notices came while the window was in the background.
set -euo pipefail
wc -l <"$NOTICES" >focused-count
