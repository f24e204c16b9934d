#!/usr/bin/env bash
# The PDF of the Windows-printer index print test: one page per page of the layout, and on the
# first page each listed cell's middle in its document's colour.
#   gdiindex-pdf-check.sh <job name> <expected cells file> <work folder>
# The cells file (written by the test): "pages N", then "x_mm y_mm r g b" per cell.
set -u
job=$1
expected=$2
work=$3
[ -f "$expected" ] || { echo "no cells file: the print test did not print (no KV_PDF?)"; exit 77; }
command -v pdftoppm >/dev/null || { echo "no pdftoppm"; exit 77; }
start="$expected.start"
[ -f "$start" ] || start="$expected"
. "$(dirname "$0")/../../tests/support/kv-pdf.sh"
pdf=$(kv_wait_pdf "$job" "$start") || { echo "no PDF of job $job arrived"; exit 1; }
mkdir -p "$work"
rm -f "$work"/page*.png
pdftoppm -r 50 -png "$pdf" "$work/page" || exit 1
pages=$(ls "$work"/page*.png | wc -l)
want=$(awk '/^pages/ {print $2}' "$expected")
status=0
echo "PDF $pdf: $pages pages (expected $want)"
[ "$pages" = "$want" ] || { echo "  wrong page count"; status=1; }
first=$(ls "$work"/page*.png | sort -V | head -1)
echo "first page $(identify -format '%wx%h' "$first")"
cells=0
while read -r x y r g b; do
  [ "$x" = pages ] && continue
  px=$(awk -v v="$x" 'BEGIN {printf "%d", v / 25.4 * 50}')
  py=$(awk -v v="$y" 'BEGIN {printf "%d", v / 25.4 * 50}')
  # The mean of a 5 x 5 patch at the cell's middle.
  read -r R G B <<<"$(convert "$first" -crop 5x5+$((px - 2))+$((py - 2)) +repage -resize 1x1! -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:)"
  d=$(( (R > r ? R - r : r - R) + (G > g ? G - g : g - G) + (B > b ? B - b : b - B) ))
  cells=$((cells + 1))
  if [ "$d" -gt 60 ]; then
    echo "  cell $cells at ${x},${y} mm: $R $G $B, expected $r $g $b"
    status=1
  fi
done <"$expected"
echo "$cells cells looked at"
cp "$first" "$work/first-page.png"
exit $status
