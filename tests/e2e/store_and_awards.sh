#!/usr/bin/env bash
# A player earns coins from the menu alone: store videos until a row pays, an award earned in
# the showroom and claimed, and a second start that finds the coins and the counts stored.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Two-second videos watched to the end, timed by the run's frames rather than the machine's
# clock, so that the headless run (faster than real time) sees them take their time.
printf '{"loadMilliseconds": 200, "videoMilliseconds": 2000, "playback": "finish", "clock": "frames"}\n' \
  >"$data/ads_sdk.json"
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/store_and_awards.script" 2>&1) || { echo "$out"; exit 1; }
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/store_and_awards_stored.script" 2>&1) || { echo "$out"; exit 1; }
echo ok
