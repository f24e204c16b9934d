#!/usr/bin/env bash
# The strip StripPdfTest printed on the CUPS PDF printer: two pages, the first with six black
# copies (two rows of three), the second with one.
#   strip-pdf-check.sh <job name> <work folder> <stamp file>
set -u
job=$1
work=$2
stamp=$3
[ -f "$stamp" ] || { echo "the print test did not run"; exit 77; }
command -v pdftoppm >/dev/null || { echo "no pdftoppm"; exit 77; }
pdf=""
for _ in $(seq 120); do
  pdf=$(find "$HOME/PDF" /var/spool/cups-pdf -name "*$job*.pdf" -newer "$stamp" 2>/dev/null | head -1)
  [ -n "$pdf" ] && [ -s "$pdf" ] && break
  sleep 0.5
done
[ -n "$pdf" ] || { echo "no PDF of job $job arrived"; exit 1; }
sleep 1
mkdir -p "$work"
rm -f "$work"/page*.png
pdftoppm -r 50 -png "$pdf" "$work/page" || exit 1
pages=$(ls "$work"/page*.png | wc -l)
echo "PDF $pdf: $pages pages"
[ "$pages" -eq 2 ] || { echo "want 2 pages"; exit 1; }
status=0
want=(6 1)
i=0
for page in $(ls "$work"/page*.png | sort); do
  # Black blobs larger than a few pixels.
  n=$(convert "$page" -colorspace gray -threshold 50% -negate -define connected-components:area-threshold=20 \
      -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
      awk 'NR > 1 && $NF ~ /gray\(255\)|srgb\(255,255,255\)|#FFFFFF|white/ { n++ } END { print n + 0 }')
  echo "page $((i + 1)): $n copies"
  [ "$n" -eq "${want[$i]}" ] || status=1
  i=$((i + 1))
done
exit $status
