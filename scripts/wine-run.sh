#!/usr/bin/env bash
# Runs a Windows program in the build's Wine prefix and test display (CMake's emulator).
# KV_BUILD names the build folder, KV_LOCALE ja or en chooses the locale.
# KV_DESKTOP=1 runs the program on a Wine virtual desktop and an X display of its own: its
# windows, the single-instance frame search, focus, activation, the pointer and the screen's
# pixels are then its own, so window tests run side by side; and Wine does not wait for a
# window manager when a frame hides.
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
mkdir -p "$KV_STATE"
# And on an X display of its own: every virtual desktop is an X window at 0,0 of the display,
# so on a shared one they lie over one another (a picture read off the screen then shows
# another test's desktop), share one pointer (another test's pointer moves arrive in the
# middle of a click) and take the keyboard focus from one another.
xfd=$(mktemp "$KV_STATE/xfd.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xfd" </dev/null >"$xfd.log" 2>&1 &
xpid=$!
stopX() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  rm -f "$xfd" "$xfd.log"
}
trap stopX EXIT
for _ in $(seq 200); do
  [ -s "$xfd" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$xfd" ]; then
  echo "wine-run: Xvfb did not start" >&2
  cat "$xfd.log" >&2
  exit 134
fi
export DISPLAY=:$(head -n1 "$xfd" | tr -d '[:space:]')
# Wine's explorer does not pass the program's exit code on: the test program writes it
# into the file KV_EXITFILE names as its last act (tests/support/kvtest.cpp).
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
