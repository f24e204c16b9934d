#!/usr/bin/env bash
# The PDF the print device test sent to the CUPS PDF printer, against the drawing rendered by
# the drawing library at the same scale: each coloured object's box on the first page lies
# within 1 mm of the reference's.
#   pdev-pdf-check.sh <job name> <reference.bmp> <work folder>
set -u
job=$1
ref=$2
work=$3
[ -f "$ref" ] || { echo "no reference picture: the print test did not print (no KV_PDF?)"; exit 77; }
command -v pdftoppm >/dev/null || { echo "no pdftoppm"; exit 77; }
pdf=""
for _ in $(seq 120); do
  # Only a PDF that arrived after this run's reference picture counts.
  pdf=$(find "$HOME/PDF" /var/spool/cups-pdf -name "*$job*.pdf" -newer "$ref" 2>/dev/null | head -1)
  [ -n "$pdf" ] && [ -s "$pdf" ] && break
  sleep 0.5
done
[ -n "$pdf" ] || { echo "no PDF of job $job arrived"; exit 1; }
sleep 1
mkdir -p "$work"
rm -f "$work"/page*.png
pdftoppm -r 100 -f 1 -l 1 -png "$pdf" "$work/page" || exit 1
page=$(ls "$work"/page*.png | head -1)
convert "$ref" "$work/ref.png" || exit 1
# Bounding box of the pixels near one colour: WxH+X+Y.
box() {
  convert "$1" -fuzz 25% -fill white +opaque "$2" -fill black -opaque "$2" -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
status=0
echo "PDF $pdf, page $(identify -format '%wx%h' "$page"), reference $(identify -format '%wx%h' "$work/ref.png")"
for colour in 'rgb(255,0,0)' 'rgb(0,0,255)' 'rgb(0,160,0)' 'rgb(0,0,0)'; do
  read -r rw rh rx ry <<<"$(box "$work/ref.png" "$colour")"
  read -r pw ph px py <<<"$(box "$page" "$colour")"
  echo "$colour reference ${rw}x${rh}+${rx}+${ry} pdf ${pw}x${ph}+${px}+${py}"
  # 1 mm at 100 dpi is 3.9 pixels.
  for pair in "$rx $px" "$ry $py" "$((rx + rw)) $((px + pw))" "$((ry + rh)) $((py + ph))"; do
    set -- $pair
    d=$(( $1 > $2 ? $1 - $2 : $2 - $1 ))
    if [ "$d" -gt 4 ]; then
      echo "  off by $d pixels"
      status=1
    fi
  done
done
exit $status
