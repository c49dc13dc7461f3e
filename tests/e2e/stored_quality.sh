#!/usr/bin/env bash
# The quality chosen in one run is the quality the next run draws at from its start.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/store_quality.script" 2>&1) || { echo "$out"; exit 1; }
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/stored_quality.script" 2>&1) || { echo "$out"; exit 1; }
echo ok
