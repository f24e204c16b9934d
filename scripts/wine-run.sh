#!/usr/bin/env bash
# Runs a Windows program in the build's Wine prefix and test display (CMake's emulator).
# KV_BUILD names the build folder, KV_LOCALE ja or en chooses the locale.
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
exec wine "$@"
