#!/usr/bin/env bash
# A headless autopilot career run on an empty data folder (no coins stored yet) completes
# three deliveries; a follow-up script checks what they stored.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The frame cap (40 minutes of game time) only stops a run that has lost its way.
out=$("$pedicab" --headless --autopilot --deliveries 3 --frames 144000 --data-dir "$data" 2>&1) || { echo "$out"; exit 1; }
grep -qF 'autopilot: 3 deliveries in' <<<"$out" || { echo "no summary line:"; echo "$out"; exit 1; }
grep -F 'autopilot:' <<<"$out"
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/autopilot_stored.script" 2>&1) || { echo "$out"; exit 1; }
echo ok
