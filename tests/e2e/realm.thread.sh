#!/usr/bin/env bash
# Aeron's client shows Bethan's post in the thread's page.
set -euo pipefail
source "$(dirname "$0")/world.sh"

for text in "Muster" "My pikes stand ready." "Bethan"; do
    grep -qF "$text" "$TURN/thread.json" || { echo "the thread's page lacks '$text'"; exit 1; }
done
