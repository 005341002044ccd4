#!/usr/bin/env bash
# Runs a command with a desktop of its own: a private session bus and, on
# it, the tests' notification service, which writes every notice it is sent
# to the file NOTICES (one JSON object a line). The command and everything
# it starts (the client, the hooks) find the bus through
# DBUS_SESSION_BUS_ADDRESS and the file through NOTICES; a hook clicks the
# last notice with `kill -USR1 "$RECORDER_PID"`. Whatever the
# command leaves, the bus and the service end with it; the notices are
# kept as notices.jsonl in KEEP-DIR, for a look after the run.
#
# usage: with-notice-service.sh RECORDER KEEP-DIR COMMAND...
set -euo pipefail
support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)
recorder=$1 keep=$2
shift 2

scratch=$(mktemp -d)
bus_pid= recorder_pid=
finish() {
    [[ -z $recorder_pid ]] || kill "$recorder_pid" 2>/dev/null || true
    [[ -z $bus_pid ]] || kill "$bus_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    mkdir -p "$keep"
    [[ ! -f $scratch/notices.jsonl ]] || cp "$scratch/notices.jsonl" "$keep/notices.jsonl"
    rm -rf "$scratch"
}
trap finish EXIT

dbus-daemon --config-file="$support/session-bus.conf" --address="unix:path=$scratch/bus" \
    --nofork --nopidfile >/dev/null 2>"$scratch/bus.log" &
bus_pid=$!
for _ in $(seq 200); do
    [[ -S $scratch/bus ]] && break
    sleep 0.05
done
[[ -S $scratch/bus ]] || { echo "the session bus did not start:" >&2; cat "$scratch/bus.log" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/bus
export NOTICES=$scratch/notices.jsonl
: >"$NOTICES"

# The service says "ready" once it owns its name.
"$recorder" "$NOTICES" >"$scratch/ready" 2>"$scratch/recorder.log" </dev/null &
recorder_pid=$!
export RECORDER_PID=$recorder_pid
for _ in $(seq 200); do
    grep -qx ready "$scratch/ready" && break
    sleep 0.05
done
if ! grep -qx ready "$scratch/ready"; then
    echo "the notification service did not start:" >&2
    cat "$scratch/recorder.log" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
