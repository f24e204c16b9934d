#!/usr/bin/env bash
# Makes the installed font list: UTF-8 source -> Shift-JIS with CR LF -> every byte stored
# through the font list's transform (jFontListEncodeByte: x ^ 0x5A, then + 0x33).
set -euo pipefail
src=$1 out=$2
mkdir -p "$(dirname "$out")"
tmp=$out.tmp.$$
trap 'rm -f "$tmp"' EXIT
sed 's/\r$//; s/$/\r/' "$src" | iconv -f UTF-8 -t CP932 |
  perl -0777 -pe 's/(.)/chr(((ord($1) ^ 0x5A) + 0x33) & 0xFF)/gse' > "$tmp"
mv -f "$tmp" "$out"
