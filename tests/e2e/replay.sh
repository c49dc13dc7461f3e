#!/usr/bin/env bash
# replay.sh PEDICAB E2E_DIR: a ride recorded with --record replays with --replay to the same
# world, twice, each time on an empty data folder, and a script given with it runs after it; a
# damaged recording, one of another format version and one that is not a recording are each
# refused with exit status 2 and one line.
set -u
pedicab=$1 dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

if ! "$pedicab" --headless --scene CityDay --seed 5 --data-dir "$tmp/record" --record "$tmp/ride.pcrec" \
    --script "$dir/replay_ride.script" >"$tmp/record.out" 2>"$tmp/record.err"; then
  echo "the recording run failed:"; cat "$tmp/record.out" "$tmp/record.err"; exit 1
fi
line=$(grep '^record: ' "$tmp/record.out")
frames=$(sed -n 's/^record: \([0-9]*\) frames.*/\1/p' <<<"$line")
world=$(sed -n 's/.*, world \([0-9a-f]*\)$/\1/p' <<<"$line")
if [ -z "$frames" ] || [ "$frames" -lt 500 ] || [ -z "$world" ]; then
  echo "no usable record line: \"$line\""; exit 1
fi

for run in 1 2; do
  "$pedicab" --headless --data-dir "$tmp/replay$run" --replay "$tmp/ride.pcrec" >"$tmp/replay.out" 2>"$tmp/replay.err"
  status=$?
  want="replay: $frames of $frames frames"
  if [ "$status" -ne 0 ] || ! grep -q "^$want, .* s of game time, world $world\$" "$tmp/replay.out"; then
    echo "replay $run: status $status, wanted \"$want ... world $world\"; output:"
    cat "$tmp/replay.out" "$tmp/replay.err"
    failed=1
  fi
done

# A script given with --replay runs once the recording has played, in the world it left.
printf 'expect scene CityDay\nkey down w\nframes 30\nkey up w\nexpect scene CityDay\n' >"$tmp/after.script"
"$pedicab" --headless --data-dir "$tmp/after" --replay "$tmp/ride.pcrec" --script "$tmp/after.script" >"$tmp/after.out" 2>&1
status=$?
if [ "$status" -ne 0 ] || ! grep -q "^replay: $frames of $frames frames" "$tmp/after.out"; then
  echo "replay with a script after it: status $status; output:"; cat "$tmp/after.out"; failed=1
fi

refused() {  # FILE WHY
  "$pedicab" --headless --data-dir "$tmp/refused" --replay "$1" >"$tmp/out" 2>"$tmp/err"
  local status=$?
  local lines
  lines=$(grep -c "the input recording $1 is refused" "$tmp/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$2" "$tmp/err" || [ -s "$tmp/out" ]; then
    echo "--replay $1: status $status, $lines refusal lines, wanted 2 and one saying \"$2\"; stderr:"
    cat "$tmp/err"
    failed=1
  fi
}

size=$(stat -c %s "$tmp/ride.pcrec")
cp "$tmp/ride.pcrec" "$tmp/damaged.pcrec"
printf '\x5a' | dd of="$tmp/damaged.pcrec" bs=1 seek=$((size / 2)) conv=notrunc status=none
refused "$tmp/damaged.pcrec" "damaged"
cp "$tmp/ride.pcrec" "$tmp/version.pcrec"
printf '\x09' | dd of="$tmp/version.pcrec" bs=1 seek=8 conv=notrunc status=none
refused "$tmp/version.pcrec" "format version 9; this build plays version 1"
head -c $((size - 3)) "$tmp/ride.pcrec" >"$tmp/short.pcrec"
refused "$tmp/short.pcrec" "damaged"
echo '{"frames": []}' >"$tmp/text.pcrec"
refused "$tmp/text.pcrec" "not an input recording"
refused "$tmp/absent.pcrec" "cannot open it"

[ "$failed" -eq 0 ] && echo ok
exit "$failed"
