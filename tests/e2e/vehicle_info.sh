#!/usr/bin/env bash
# vehicle_info.sh PEDICAB RECORDS: --vehicle-info prints exactly one line, on stdout with
# status 0 for a record and on stderr with status 1 for anything else.
set -u
pedicab=$1 records=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

check() {  # FILE STATUS STDOUT STDERR
  "$pedicab" --vehicle-info "$1" >"$tmp/out" 2>"$tmp/err"
  local status=$?
  if [ "$status" -ne "$2" ] || [ "$(cat "$tmp/out")" != "$3" ] || [ "$(cat "$tmp/err")" != "$4" ]; then
    echo "--vehicle-info $1: status $status, stdout \"$(cat "$tmp/out")\", stderr \"$(cat "$tmp/err")\""
    echo "  wanted status $2, stdout \"$3\", stderr \"$4\""
    failed=1
  fi
}

check "$records/dotnet_rim2.dat" 0 '{"file_Name": "taxi", "currentRim": 2, "currentTires": 5}' ''
check "$records/dotnet_null_name.dat" 0 '{"file_Name": null, "currentRim": 1, "currentTires": 0}' ''
check "$records/dotnet_other_class.dat" 1 '' 'no record: the root object is a "OtherData", not a PlayerData'
check "$records/trailing_garbage.dat" 1 '' 'no record: byte 167: 1 byte after the end record'
check "$tmp/absent.dat" 1 '' 'no record: there is no such file'
check "$tmp" 1 '' 'no record: it is not a regular file'
mkfifo "$tmp/fifo"
check "$tmp/fifo" 1 '' 'no record: it is not a regular file'
check /dev/zero 1 '' 'no record: it is not a regular file'
head -c 70000 /dev/zero >"$tmp/big.dat"
check "$tmp/big.dat" 1 '' 'no record: it is 70000 bytes, more than the 65536 a record may have'

[ "$failed" -eq 0 ] && echo ok
exit "$failed"
