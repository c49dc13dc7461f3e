#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for FUZZ_SECONDS
# (600 by default), one after another; FUZZ_TARGETS="a b" runs only those. A target is a
# folder fuzz/NAME whose program is fuzz-NAME, with its seeds in fuzz/NAME/corpus and, when
# present, a dictionary fuzz/NAME/NAME.dict, more seed folders listed one a line in
# fuzz/NAME/seeds and more libFuzzer flags in fuzz/NAME/flags. New inputs go to
# build-fuzz/corpus-NAME, crashes to build-fuzz/NAME-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-600}
jobs=${JOBS:-4}
targets=${FUZZ_TARGETS:-}

CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$jobs"

if [ -z "$targets" ]; then
  for folder in fuzz/*/; do
    name=$(basename "$folder")
    if [ -x "build-fuzz/fuzz-$name" ]; then targets+="$name "; fi
  done
fi
if [ -z "$targets" ]; then
  echo "fuzz: no targets built" >&2
  exit 1
fi

status=0
for name in $targets; do
  if [ ! -x "build-fuzz/fuzz-$name" ]; then
    echo "fuzz: no target $name" >&2
    status=1
    continue
  fi
  flags=(-max_total_time="$seconds" -max_len=4096 -artifact_prefix="build-fuzz/$name-")
  if [ -f "fuzz/$name/$name.dict" ]; then flags+=(-dict="fuzz/$name/$name.dict"); fi
  if [ -f "fuzz/$name/flags" ]; then
    while read -r flag; do
      if [ -n "$flag" ]; then flags+=("$flag"); fi
    done <"fuzz/$name/flags"
  fi
  seeds=("fuzz/$name/corpus")
  if [ -f "fuzz/$name/seeds" ]; then
    while read -r folder; do
      if [ -n "$folder" ]; then seeds+=("$folder"); fi
    done <"fuzz/$name/seeds"
  fi
  mkdir -p "build-fuzz/corpus-$name"
  echo "fuzz: $name for $seconds s"
  # A finding stops this target, not the others.
  "build-fuzz/fuzz-$name" "${flags[@]}" "build-fuzz/corpus-$name" "${seeds[@]}" || status=1
done
exit $status
