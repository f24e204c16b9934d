#!/usr/bin/env bash
# Runs a Windows program in the build's Wine prefix and test display (CMake's emulator).
# KV_BUILD names the build folder, KV_LOCALE ja or en chooses the locale.
# KV_DESKTOP=1 runs the program on a Wine virtual desktop of its own: its windows, the
# single-instance frame search, focus and activation are then its own, so window tests run
# side by side; and Wine does not wait for a window manager when a frame hides.
set -euo pipefail
if [ -z "${KV_BUILD:-}" ]; then
  # Run by hand: take the build folder from the program's path.
  d=$(cd "$(dirname "$1")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  export KV_BUILD=$d
fi
. "$(dirname "$0")/wine-env.sh"
kv_locale "${KV_LOCALE:-en}"
if [ -f "$KV_STATE/display" ]; then
  export DISPLAY=$(cat "$KV_STATE/display")
fi
dist=$KV_BUILD/dist
export KV_DIST=$(kv_winpath "$dist")
export WINEPATH="$(kv_winpath "$dist");$(kv_winpath "$dist/printer")"
if [ "${KV_DESKTOP:-}" != 1 ]; then
  exec wine "$@"
fi
# Wine's explorer does not pass the program's exit code on: the test program writes it
# into the file KV_EXITFILE names as its last act (tests/support/kvtest.cpp).
mkdir -p "$KV_STATE"
exitfile=$(mktemp "$KV_STATE/exit.XXXXXX")
rm -f "$exitfile"
export KV_EXITFILE=$(kv_winpath "$exitfile")
desk="kv$$"
wine explorer "/desktop=$desk,1280x1024" "$@" || true
if [ -s "$exitfile" ]; then
  rc=$(tr -dc '0-9' < "$exitfile")
  rm -f "$exitfile"
  exit "${rc:-1}"
fi
echo "wine-run: $1 ended without reporting its result (it crashed or could not start)" >&2
exit 134
