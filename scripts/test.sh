#!/usr/bin/env bash
# Builds everything and runs every test under Wine (one Xvfb, one wineserver).
# Extra arguments go to ctest, e.g. scripts/test.sh -R Hueway
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/build.sh"
cd "$build"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
# Wine itself now and then crashes on exit when many programs end at once (a SIGSEGV of the
# Unix process after every test passed): such a test gets one more run; a real failure fails twice.
ctest --output-on-failure -j"$jobs" --repeat until-pass:2 "$@"
