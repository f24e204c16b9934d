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
  pdf=$(find "$HOME/PDF" /var/spool/cups-pdf -name "*$job*.pdf" ! -name "*_poster*" -newer "$ref" 2>/dev/null | head -1)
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

# The poster: nine A4 sheets, each tile 210 x 297 mm, stepping 200 and 287 mm.
poster_ref=${ref%.bmp}-poster.bmp
if [ -f "$poster_ref" ]; then
  ppdf=""
  for _ in $(seq 120); do
    ppdf=$(find "$HOME/PDF" /var/spool/cups-pdf -name "*${job}_poster*.pdf" -newer "$poster_ref" 2>/dev/null | head -1)
    [ -n "$ppdf" ] && [ -s "$ppdf" ] && break
    sleep 0.5
  done
  [ -n "$ppdf" ] || { echo "no PDF of the poster arrived"; exit 1; }
  sleep 1
  rm -f "$work"/sheet*.png
  pdftoppm -r 50 -png "$ppdf" "$work/sheet" || exit 1
  sheets=$(ls "$work"/sheet*.png | wc -l)
  echo "poster: $sheets sheets"
  [ "$sheets" = 9 ] || { echo "  expected 9 sheets"; status=1; }
  args=()
  i=0
  for s in $(ls "$work"/sheet*.png | sort -V); do
    c=$((i % 3)); r=$((i / 3))
    # 50 dpi: 200 mm = 393.7 px, 287 mm = 565.0 px; each sheet cut to its tile (the PDF page is A4).
    x=$(( (c * 200 * 500 + 127) / 254 )); y=$(( (r * 287 * 500 + 127) / 254 ))
    args+=( \( "$s" -crop 413x585+0+0 +repage \) -geometry +$x+$y -composite )
    i=$((i + 1))
  done
  convert -size 827x1169 xc:white "${args[@]}" "$work/poster.png" || exit 1
  convert "$poster_ref" "$work/poster-ref.png" || exit 1
  diff=$(compare -metric AE -fuzz 20% "$work/poster.png" "$work/poster-ref.png" null: 2>&1 | cut -d' ' -f1)
  total=$((827 * 1169))
  echo "poster: $diff of $total pixels differ"
  # Edges of shapes and glyphs may fall a pixel apart where the sheets meet: well under 1 %.
  if [ -z "$diff" ] || [ "${diff%.*}" -gt $((total / 100)) ]; then status=1; fi
fi
exit $status
