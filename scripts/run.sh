#!/usr/bin/env bash
# Builds KVFRONT and starts it under Wine: in a virtual display when no DISPLAY is set,
# with the Japanese interface in a Japanese locale and the English one otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/build.sh" >/dev/null
export KV_BUILD=$build
# The Windows printers: CUPS with its PDF printer (roll printers write into build/dist/Output).
"$here/scripts/kv-printers.sh"
. "$here/scripts/wine-env.sh"
kv_make_prefix
case "${LC_ALL:-${LANG:-}}" in ja_JP*) kv_locale ja ;; *) kv_locale en ;; esac
if [ -z "${DISPLAY:-}" ]; then
  mkdir -p "$KV_STATE"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$KV_STATE/run-display.fd" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$KV_STATE/run-display.fd" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n1 "$KV_STATE/run-display.fd" | tr -d '[:space:]')
  echo "KVFRONT runs in the virtual display $DISPLAY (scripts/screenshot.sh out.png takes a picture)"
  echo "$DISPLAY" > "$KV_STATE/display"
fi
cd "$build/dist"
wine explorer /desktop=kv,1280x1024 KVFRONT.exe "$@"
