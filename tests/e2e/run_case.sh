#!/usr/bin/env bash
# run_case.sh PEDICAB EXPECTED_STATUS PATTERN ARGS...: runs pedicab on a fresh data
# folder and checks its exit status and, when PATTERN is not empty, its output.
set -u
pedicab=$1 expected=$2 pattern=$3
shift 3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
output=$(cd "$data" && "$pedicab" --data-dir "$data" "$@" 2>&1)
status=$?
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, wanted $expected; output:"
  echo "$output"
  exit 1
fi
if [ -n "$pattern" ] && ! grep -qF -- "$pattern" <<<"$output"; then
  echo "output lacks \"$pattern\":"
  echo "$output"
  exit 1
fi
echo "ok: status $status"
