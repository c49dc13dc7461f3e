#!/usr/bin/env bash
# Compiles every header of the tree on its own, as the first include of an empty source, so
# that a header that leans on what its includer happened to include before it fails here.
# engine/ headers get the engine's own third-party include folders; the layers above get only
# what the engine hands on publicly, so a third-party header leaking out of the engine fails too.
# Usage: each_header_alone.sh ROOT COMPILER "ENGINE_FLAGS" "PUBLIC_FLAGS"
set -uo pipefail
root=$1 compiler=$2 engine_flags=$3 public_flags=$4
cd "$root"
check() {
  local header=$1 flags
  case $header in
    engine/*) flags=$engine_flags ;;
    *) flags=$public_flags ;;
  esac
  # shellcheck disable=SC2086
  if ! out=$(printf '#include "%s"\n' "$header" | "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Werror \
      -I"$root" $flags -x c++ - 2>&1); then
    printf 'not self-contained: %s\n%s\n' "$header" "$(head -5 <<<"$out")"
    return 1
  fi
}
export -f check
export root compiler engine_flags public_flags
report=$(mktemp)
trap 'rm -f "$report"' EXIT
find engine packages game content app -name '*.h' | sort |
  xargs -P "$(nproc)" -I{} bash -c 'check "$1"' _ {} > "$report" 2>&1
status=$?
cat "$report"
count=$(find engine packages game content app -name '*.h' | wc -l)
[ "$status" -eq 0 ] && echo "$count headers compile on their own"
exit "$status"
