#!/usr/bin/env bash
# Set-up (once) and an incremental cross build into $BUILD_DIR (default build/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/setup.sh"
cache=${KV_CACHE:-$build/.cache}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw32.cmake" -DKV_CACHE="$cache" >/dev/null
fi
cmake --build "$build" -j"${KV_JOBS:-$(nproc)}"
