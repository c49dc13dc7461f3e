#!/usr/bin/env bash
# autopilot_mission.sh PEDICAB DIR KIND LEVEL: the autopilot rides mission or driving test
# LEVEL headless from an empty data folder, through the menus as a player (the day's reward
# buys the mode), until it is passed; a follow-up run checks what the pass stored.
set -u
pedicab=$1 dir=$2 kind=$3 level=$4
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The frame cap (20 minutes of game time) only stops a run that has lost its way.
out=$("$pedicab" --headless --autopilot --mode "$kind" "$level" --frames 72000 --data-dir "$data" 2>&1) || { echo "$out"; exit 1; }
case $kind in
  mission) passed="Mission $level complete" key=UnlockedMission ;;
  test) passed="test passed" key=UnlockedDrivingTest ;;
esac
grep -qF "autopilot: " <<<"$out" && grep -F "autopilot:" <<<"$out"
grep -qF "$passed after" <<<"$out" || { echo "no \"$passed\" line:"; echo "$out"; exit 1; }
check="$data/check.script"
printf 'expect pref %s == %s\nexpect pref Coins > 0\nexpect pref Total_XP > 0\n' "$key" $((level + 1)) > "$check"
out=$("$pedicab" --headless --data-dir "$data" --script "$check" 2>&1) || { echo "$out"; exit 1; }
echo ok
