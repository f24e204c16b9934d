#!/usr/bin/env bash
# start|stop BUILD: one persistent wineserver for a whole test run, and the Xvfb display of the
# programs that open no windows (a window test starts a display of its own, scripts/wine-run.sh).
set -euo pipefail
cmd=$1
export KV_BUILD=$2
. "$(dirname "$0")/wine-env.sh"
mkdir -p "$KV_STATE"
case "$cmd" in
start)
  "$0" stop "$KV_BUILD" >/dev/null 2>&1 || true
  mkdir -p "$KV_STATE"
  "$(dirname "$0")/kv-printers.sh"
  kv_make_prefix
  # -displayfd picks a free display number, so parallel build folders never collide.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$KV_STATE/display.fd" </dev/null >"$KV_STATE/xvfb.log" 2>&1 &
  echo $! > "$KV_STATE/xvfb.pid"
  for _ in $(seq 100); do
    [ -s "$KV_STATE/display.fd" ] && break
    sleep 0.1
  done
  [ -s "$KV_STATE/display.fd" ] || { echo "Xvfb did not start" >&2; cat "$KV_STATE/xvfb.log" >&2; exit 1; }
  echo ":$(head -n1 "$KV_STATE/display.fd" | tr -d '[:space:]')" > "$KV_STATE/display"
  setsid wineserver -p </dev/null >"$KV_STATE/wineserver.log" 2>&1 &
  # Start the prefix's services once, so that every test program starts fast.
  DISPLAY=$(cat "$KV_STATE/display") LC_ALL=C wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  echo "fixture: display $(cat "$KV_STATE/display"), prefix $WINEPREFIX"
  ;;
stop)
  wineserver -k >/dev/null 2>&1 || true
  if [ -f "$KV_STATE/xvfb.pid" ]; then
    kill "$(cat "$KV_STATE/xvfb.pid")" >/dev/null 2>&1 || true
  fi
  rm -rf "$KV_STATE"
  echo "fixture: stopped"
  ;;
esac
