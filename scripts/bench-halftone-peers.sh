#!/usr/bin/env bash
# The printer module's halftones beside ImageMagick's on a photo of the same size,
# interleaved over ROUNDS rounds (default 5): RJR50's error diffusion and screens
# on a 19,012-dot photo line (Rjr50Bench "halftone", converted pixels in, packed
# dots out; a screened line shared among the page's threads as a job does) against ImageMagick 6 (one thread) dithering a 9,506 x 800 grey photo (its policy caps widths at 16K)
# with Floyd-Steinberg and with the o8x8 ordered dither. Prints each figure's
# minimum and median in M px/s (ImageMagick's as its -bench reports) and the ratios of the medians (ours / theirs).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/build.sh" >/dev/null
im=$(command -v convert-im6.q16 || true)
[ -n "$im" ] || { echo "ImageMagick 6 (convert-im6.q16) is missing: scripts/setup.sh installs it"; exit 1; }
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ImageMagick's policy caps a width at 16K pixels: the same pixels as 400 full lines, half as wide.
w=9506 h=800
# A photo-like grey: every pixel differs from its neighbour, as the benchmark's line.
python3 - "$work/photo.gray" $w $h <<'PY'
import sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
row = bytes(((x * 7) ^ (x * 3 >> 1)) & 0xFF for x in range(w))
with open(path, "wb") as f:
    for y in range(h):
        f.write(row[y % 97:] + row[:y % 97])
PY
# Photo lines (photo:1) and flat lines (photo:0, runs of 64 equal pixels), each screen with the
# page's own sharing of a line among its threads (stripes:0), timed by the clock.
ours() {
  KV_BUILD=$build "$here/scripts/wine-run.sh" "$build/bench/Rjr50Bench.exe" \
    --benchmark_filter='^halftone/dither:[0-9]+/photo:[01]/stripes:0/real_time$' --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null |
    tr -d '\r' | awk -F, '/^"halftone/ { n = $1; gsub(/"/, "", n); flat = n ~ /photo:0/; sub(/\/photo:.*/, "", n); sub(/halftone\/dither:/, "", n)
      printf "rjr50_%s%s %.2f\n", (flat ? "flat_" : ""), (n == 0 ? "diffusion" : "screen" n), $7 / 1e6 }'
}
# ImageMagick's own timing of the operation (-bench: the best of three runs of it).
theirs() {
  local name=$1; shift
  "$im" -limit thread 1 -size ${w}x${h} -depth 8 "gray:$work/photo.gray" -bench 3 "$@" null: 2>&1 |
    awk -v n="$name" -v px=$((w * h)) '/Performance/ { split($3, a, "ips"); if (a[1] + 0 > best) best = a[1] + 0 }
      END { printf "%s %.2f\n", n, best * px / 1e6 }'
}
for r in $(seq "$rounds"); do
  ours
  theirs im_floyd_steinberg -dither FloydSteinberg -monochrome
  theirs im_o8x8 -ordered-dither o8x8
done | awk '
  { v[$1, ++n[$1]] = $2; if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 } }
  function med(k,   i, j, t, a, c) { c = n[k]; for (i = 1; i <= c; i++) a[i] = v[k, i]
    for (i = 1; i <= c; i++) for (j = i + 1; j <= c; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    lo[k] = a[1]; return (c % 2) ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2 }
  END {
    printf "%-22s %8s %8s  (M px/s)\n", "", "min", "median"
    for (i = 1; i <= count; i++) { k = order[i]; m[k] = med(k); printf "%-22s %8.2f %8.2f\n", k, lo[k], m[k] }
    printf "ratio diffusion / Floyd-Steinberg  %.2f\n", m["rjr50_diffusion"] / m["im_floyd_steinberg"]
    for (i = 1; i <= count; i++) { k = order[i]; if (k ~ /^rjr50_screen/) printf "ratio %s / o8x8  %.2f\n", k, m[k] / m["im_o8x8"] }
    for (i = 1; i <= count; i++) { k = order[i]; if (k ~ /^rjr50_flat_screen/) printf "%s  %.0f M px/s (min %.0f)\n", k, m[k], lo[k] }
  }'
