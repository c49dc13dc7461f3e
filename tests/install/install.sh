#!/usr/bin/env bash
# Installs the build into a fresh prefix, validates the desktop entry and the AppStream
# metainfo there, and runs the installed game from that prefix, headless.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/pedicab share/applications/org.pedicab.Pedicab.desktop \
         share/metainfo/org.pedicab.Pedicab.metainfo.xml share/icons/hicolor/scalable/apps/org.pedicab.Pedicab.svg; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.pedicab.Pedicab.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.pedicab.Pedicab.metainfo.xml"
# The entry starts the installed binary by name, and the icon it names is installed.
grep -qx 'Exec=pedicab' "$prefix/share/applications/org.pedicab.Pedicab.desktop"
grep -qx 'Icon=org.pedicab.Pedicab' "$prefix/share/applications/org.pedicab.Pedicab.desktop"
"$prefix/bin/pedicab" --version
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/pedicab" --headless --frames 30 --data-dir "$prefix/data" 2>&1) || {
  echo "$out"; exit 1; }
[ -f "$prefix/data/pedicab.log" ] || { echo "the installed game wrote no log"; exit 1; }
echo ok
