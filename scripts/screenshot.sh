#!/usr/bin/env bash
# screenshot.sh OUT.png [BUILD]: the whole virtual display of a running test session.
set -euo pipefail
out=$1
export KV_BUILD=${2:-$(cd "$(dirname "$0")/.." && pwd)/build}
. "$(dirname "$0")/wine-env.sh"
disp=${DISPLAY:-}
[ -f "$KV_STATE/display" ] && disp=$(cat "$KV_STATE/display")
[ -n "$disp" ] || { echo "no display running" >&2; exit 1; }
DISPLAY=$disp import -window root "$out"
echo "$out"
