#!/usr/bin/env bash
# --screenshot after --frames and `screenshot FILE` in a script both write PNG files,
# headless, through an offscreen window.
set -u
pedicab=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$data" || exit 1
"$pedicab" --headless --frames 30 --data-dir "$data" --screenshot "$data/flag.png" || { echo "run failed"; exit 1; }
"$pedicab" --headless --data-dir "$data" --script "$dir/all_commands.script" >/dev/null 2>&1 || { echo "script failed"; exit 1; }
for f in flag.png shot.png; do
  [ "$(head -c 8 "$data/$f" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "$f is not a PNG"; exit 1; }
done
echo ok
