#!/usr/bin/env bash
# Ctrl+C and SIGTERM end a run cleanly: 130 and 143, what was stored is kept, and the log
# file has its run's header and a time on every line.
set -u
pedicab=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "$1"; exit 1; }

# SIGINT in the middle of a script's long wait, after it stored a value.
printf 'set pref Coins int 4321\nwait 80000\n' > "$data/long.script"
"$pedicab" --headless --data-dir "$data" --script "$data/long.script" >"$data/out1" 2>&1 &
pid=$!
sleep 3
kill -INT "$pid"
wait "$pid"; status=$?
[ "$status" -eq 130 ] || { cat "$data/out1"; fail "SIGINT ended with $status, not 130"; }

# SIGTERM while it plays in real time with no script.
"$pedicab" --headless --data-dir "$data" >"$data/out2" 2>&1 &
pid=$!
sleep 3
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 143 ] || { cat "$data/out2"; fail "SIGTERM ended with $status, not 143"; }

printf 'expect pref Coins == 4321\n' > "$data/check.script"
"$pedicab" --headless --data-dir "$data" --script "$data/check.script" >/dev/null 2>&1 || fail "the stored value was lost"

log="$data/pedicab.log"
[ "$(grep -c -- '---- run started' "$log")" -eq 3 ] || fail "not one header line per run"
grep -q 'SIGINT received' "$log" || fail "no SIGINT line in the log"
grep -q 'SIGTERM received' "$log" || fail "no SIGTERM line in the log"
bad=$(grep -cvE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} ' "$log")
[ "$bad" -eq 0 ] || fail "$bad log lines without a time stamp"
echo ok
