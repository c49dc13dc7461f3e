#!/usr/bin/env bash
# The autopilot's long ride: SOAK_DELIVERIES (100) career fares in a row, headless, from an
# empty data folder. It passes only with every fare made, no restart and no navigation error
# line; it prints the fares, the restarts with where they happened, and the game speed.
set -uo pipefail
pedicab=${1:-build/app/pedicab}
deliveries=${SOAK_DELIVERIES:-100}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$pedicab" --headless --autopilot --deliveries "$deliveries" --frames $((deliveries * 60 * 60 * 20)) \
  --data-dir "$data" 2>&1)
status=$?
grep -E '^autopilot: (delivery|no progress|.*deliveries in)' <<<"$out" | tail -n 400
restarts=$(grep -c 'no progress for' <<<"$out")
navigation=$(grep -c '\[error\] nav:' "$data/pedicab.log" 2>/dev/null || true)
echo "soak: $restarts restarts, $navigation navigation error lines"
[ "$status" -eq 0 ] && [ "$restarts" -eq 0 ] && [ "$navigation" -eq 0 ]
