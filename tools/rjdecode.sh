#!/usr/bin/env bash
# rjdecode.sh [--dpi X[xY]] [--outline] STREAM [OUT.png]: a roll printer's command stream (a
# file the Output folder or a port file received) turned back into one PNG a page, at the
# page's size and the printer's resolution. Builds the decoder natively on first use (into
# build/tools/rjdecode/rjdecode); on Windows the build's tools\RjDecode.exe takes the same arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD_DIR:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
src=$here/rjdecode
bin=$build/tools/rjdecode/rjdecode
if [ ! -x "$bin" ] || [ -n "$(find "$src" -newer "$bin" \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null)" ]; then
  cxx=${CXX:-}
  for c in c++ clang++ g++; do
    [ -n "$cxx" ] && break
    command -v "$c" >/dev/null && cxx=$c
  done
  [ -n "$cxx" ] || { echo "rjdecode: no C++ compiler (install clang or g++)" >&2; exit 1; }
  mkdir -p "$build/tools/rjdecode"
  "$cxx" -std=c++17 -O2 -Wall -Wextra -o "$bin.tmp" "$src/rjdecode.cpp"
  mv "$bin.tmp" "$bin"
fi
exec "$bin" "$@"
