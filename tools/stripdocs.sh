#!/usr/bin/env bash
# stripdocs.sh FOLDER: writes the designs StripRunner is tried with by hand into FOLDER (made
# when missing): design100x50.dgx and design865x1000.dgx, a black rectangle 10 mm inside the
# edges of a 100 x 50 and an 865 x 1000 mm document. Open one with
# `scripts/wine-run.sh build/dist/StripRunner.exe "Z:\...\design100x50.dgx" -L0`.
# Builds the tool (build/tools/StripDocs.exe) when it is missing.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
[ -f "$build/CMakeCache.txt" ] || "$root/scripts/build.sh"
cmake --build "$build" --target StripDocs >/dev/null
mkdir -p "$1"
folder=$(cd "$1" && pwd)
export KV_BUILD=$build
. "$root/scripts/wine-env.sh"
kv_make_prefix
exec "$root/scripts/wine-run.sh" "$build/tools/StripDocs.exe" "$(kv_winpath "$folder")"
