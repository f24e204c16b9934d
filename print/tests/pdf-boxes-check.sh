#!/usr/bin/env bash
# The PDF of a print test on the PDF printer (the index page of indexprint_test.cpp, the tiling
# copies of app/tests/print_dialog_test.cpp): one page, whose drawing is where the test says:
# each "ink" box (mm from the paper's top-left corner) holds ink, each "paper" box none.
#   pdf-boxes-check.sh <job name> <expected boxes file> <work folder>
set -u
job=$1
expected=$2
work=$3
[ -f "$expected" ] || { echo "no boxes file: the print test did not print (no KV_PDF?)"; exit 77; }
command -v pdftoppm >/dev/null || { echo "no pdftoppm"; exit 77; }
start="$expected.start"
[ -f "$start" ] || start="$expected"
. "$(dirname "$0")/../../tests/support/kv-pdf.sh"
pdf=$(kv_wait_pdf "$job" "$start") || { echo "no PDF of job $job arrived"; exit 1; }
mkdir -p "$work"
rm -f "$work"/page*.png
pdftoppm -r 100 -gray -png "$pdf" "$work/page" || exit 1
pages=$(ls "$work"/page*.png | wc -l)
png=$(ls "$work"/page*.png | sort -V | head -1)
status=0
echo "PDF $pdf: $pages page(s)"
[ "$pages" = 1 ] || { echo "  $pages pages, expected 1"; status=1; }
px() { awk -v v="$1" 'BEGIN { printf "%d", v / 25.4 * 100 }'; }
while read -r kind name x0 y0 x1 y1; do
  [ "$kind" = ink ] || [ "$kind" = paper ] || continue
  X0=$(px "$x0") Y0=$(px "$y0") X1=$(px "$x1") Y1=$(px "$y1")
  # The share of the box that is dark.
  dark=$(convert "$png" -crop "$((X1 - X0))x$((Y1 - Y0))+$X0+$Y0" +repage -threshold 50% -format '%[fx:1-mean]' info:)
  if [ "$kind" = ink ]; then
    awk -v d="$dark" 'BEGIN { exit !(d > 0.02) }' || { echo "  $name: no ink at $x0,$y0 - $x1,$y1 mm"; status=1; }
  else
    awk -v d="$dark" 'BEGIN { exit !(d < 1e-9) }' || { echo "  $name: ink at $x0,$y0 - $x1,$y1 mm ($dark of it)"; status=1; }
  fi
done <"$expected"
cp "$png" "$work/checked-page.png"
exit $status
