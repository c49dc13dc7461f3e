#!/usr/bin/env bash
# stunt_falls.sh PEDICAB E2E_DIR: the stunt level's falls, each case on an empty data folder:
# revived by a video the simulated network plays at once, and failed without it.
set -u
pedicab=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for case in stunt_revive stunt_no_revive; do
  mkdir -p "$tmp/$case"
  echo '{"videoMilliseconds": 0}' >"$tmp/$case/ads_sdk.json"
  if ! "$pedicab" --headless --data-dir "$tmp/$case" --scene StuntLevel --script "$dir/$case.script" >"$tmp/$case.out" 2>&1; then
    echo "$case:"; grep -v '^\[info\]' "$tmp/$case.out" | tail -5
    failed=1
  fi
done
exit $failed
