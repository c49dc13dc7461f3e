#!/usr/bin/env bash
# A new player's way from the start scene into a career ride and home, then a second start
# of the same data folder.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/menu_first_ride.script" 2>&1) || { echo "$out"; exit 1; }
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/menu_second_start.script" 2>&1) || { echo "$out"; exit 1; }
echo ok
