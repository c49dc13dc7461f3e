#!/usr/bin/env bash
# A plain headless run on an empty data folder ends in the main menu with the
# values of a first start stored; a second run reads them back.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$pedicab" --headless --frames 400 --data-dir "$data" --dump-tree 2>&1) || { echo "$out"; exit 1; }
grep -qF 'scene "_MainMenu"' <<<"$out" || { echo "not in the main menu:"; echo "$out"; exit 1; }
grep -qF 'loaded "_MainMenu"' "$data/pedicab.log" || { echo "log file lacks the load"; exit 1; }
out=$("$pedicab" --headless --data-dir "$data" --script "$dir/stored_first_start.script" 2>&1) || { echo "$out"; exit 1; }
echo ok
