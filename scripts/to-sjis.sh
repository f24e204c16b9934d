#!/usr/bin/env bash
# Converts a UTF-8 text file to Shift-JIS (code page 932) with CR LF line ends.
set -euo pipefail
src=$1 out=$2
mkdir -p "$(dirname "$out")"
tmp=$out.tmp.$$
sed 's/\r$//; s/$/\r/' "$src" | iconv -f UTF-8 -t CP932 > "$tmp"
mv -f "$tmp" "$out"
