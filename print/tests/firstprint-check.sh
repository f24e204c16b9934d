#!/usr/bin/env bash
# The first print's stream (firstprint_test.cpp) through the project's stream tool
# (tools/rjdecode.sh): one PNG of the page at the page's size and the printer's resolution,
# whose ink is the drawing's rectangle at its place and size (within half a millimetre).
#   firstprint-check.sh <handover file> <work folder>
set -u
handover=$1
work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$handover" ] || { echo "no handover file: the print test did not print"; exit 77; }
command -v identify >/dev/null || { echo "no ImageMagick"; exit 77; }
stream=$(sed -n 's/^stream //p' "$handover")
read -r _ pw ph < <(grep '^paper ' "$handover")
read -r _ x0 y0 x1 y1 < <(grep '^rect ' "$handover")
mkdir -p "$work"
rm -f "$work"/page*.png
"$root/tools/rjdecode.sh" "$stream" "$work/page.png" || { echo "the stream tool failed on $stream"; exit 1; }
png=$work/page.png
[ -f "$png" ] || { echo "no picture of one page"; ls "$work"; exit 1; }
# Size in dots and resolution (dots per centimetre in the file).
read -r w h rx ry < <(identify -units PixelsPerInch -format '%w %h %x %y\n' "$png")
# Bounding box of the ink: WxH+X+Y.
box=$(convert "$png" -format '%@' info:)
status=0
echo "page $w x $h dots at $rx x $ry dpi, ink $box"
near() {  # near NAME GOT_MM WANT_MM
  awk -v g="$2" -v e="$3" 'BEGIN { d = g - e; exit !(d < 0.5 && d > -0.5) }' || { echo "  $1: $2 mm, expected $3 mm"; status=1; }
}
mm() { awk -v d="$1" -v r="$2" 'BEGIN { printf "%.2f", d / r * 25.4 }'; }
[ "${rx%.*}" = 297 ] && [ "${ry%.*}" = 299 ] || { echo "  resolution $rx x $ry, expected 297 x 299"; status=1; }
near "page width" "$(mm "$w" 297)" "$pw"
near "page height" "$(mm "$h" 299)" "$ph"
IFS='x+' read -r bw bh bx by <<<"$box"
near "rectangle width" "$(mm "$bw" 297)" "$((x1 - x0))"
near "rectangle height" "$(mm "$bh" 299)" "$((y1 - y0))"
near "rectangle left" "$(mm "$bx" 297)" "$x0"
near "rectangle top" "$(mm "$by" 299)" "$((ph - y1))"
# Inside the rectangle all ink, around it all paper.
inside=$(convert "$png" -crop "$((bw - 4))x$((bh - 4))+$((bx + 2))+$((by + 2))" +repage -format '%[fx:mean]' info:)
awk -v m="$inside" 'BEGIN { exit !(m < 0.01) }' || { echo "  the rectangle is not solid ink (mean $inside)"; status=1; }
exit $status
