#!/usr/bin/env bash
# The poster bench's PostScript from a layout file as PosterBench writes it (CR LF line ends):
# no carriage return reaches the page, a text's string is the text alone (its brackets and
# backslash escaped), a rectangle's colour and place are read from its fields.
# Usage: poster-ps-check.sh POSTER-PS.AWK
set -euo pipefail
awkfile=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'rect 10 20 30 40 255 0 51\r\ntext 5 100 12 0 0 255 Hello (big) \\ world\r\ntext 5 2000 12 0 0 0 past the end\r\n' > "$work/layout.txt"
awk -v L=1000 -v photo=/photo.raw -f "$awkfile" "$work/layout.txt" > "$work/poster.ps"
fail=0
if grep -q $'\r' "$work/poster.ps"; then
  echo "a carriage return reaches the PostScript:"; grep -n $'\r' "$work/poster.ps" | cat -A; fail=1
fi
want_text='/Helvetica findfont 12 scalefont setfont 0.0000 0.0000 1.0000 setrgbcolor 5 890.40 moveto (Hello \(big\) \\ world) show'
want_rect='1.0000 0.0000 0.2000 setrgbcolor 10 940 30 40 rectfill'
for want in "$want_text" "$want_rect" showpage; do
  grep -qxF -- "$want" "$work/poster.ps" || { echo "missing: $want"; fail=1; }
done
if grep -q 'past the end' "$work/poster.ps"; then echo "a text past the poster's end is drawn"; fail=1; fi
[ "$fail" = 0 ] || { echo "--- the PostScript:"; cat -A "$work/poster.ps"; exit 1; }
echo "poster PostScript: ok"
