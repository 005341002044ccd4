#!/usr/bin/env bash
# The client's poll brought the attack and the letter, and the desktop
# heard of both: the attack with the hour of its arrival (the attacker's
# village came after the map the client holds, so the notice cannot name
# it), the letter with its sender and subject. Then the player clicks the
# letter's notice, the last one.
set -euo pipefail
source "$(dirname "$0")/world.sh"

notice=$(grep '"summary":"Attack on Mabon' "$NOTICES" || true)
[[ $notice == *'"body":"Troops are on their way, arriving at '* ]] ||
    { echo "no notice of the attack in:"; cat "$NOTICES"; exit 1; }
notice=$(tail -n 1 "$NOTICES")
[[ $notice == *'"summary":"New letter from Rhodri","body":"Truce?"'* ]] ||
    { echo "the last notice is not the letter:"; cat "$NOTICES"; exit 1; }
kill -USR1 "$RECORDER_PID"
