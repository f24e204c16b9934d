#!/usr/bin/env bash
# The colour chart the colour test printed with two CMYK profiles, against Little CMS: for each
# patch the inks the module's separation gave (C, M, Y, K in per cent) go through transicc from
# the printer profile to sRGB (perceptual); the grey of that RGB, as the module's ink amount is
# formed (255 - trunc(0.587 G + 0.299 R + 0.114 B), sixteen-fold), gives the share of dots the
# 12 x 12 screen sets, which must lie within 0.03 of the share read from the printed stream.
#   pdev-colour-check.sh <folder the test wrote>
set -u
ref=$1
command -v transicc >/dev/null || { echo "transicc missing (liblcms2-utils)"; exit 77; }
srgb=/usr/share/color/icc/sRGB.icc
status=0
for name in printer-a printer-b; do
  [ -f "$ref/$name.txt" ] || { echo "no chart $name: the colour test did not print"; exit 1; }
  cut -d' ' -f1-4 "$ref/$name.txt" | transicc -n -t0 -i "$ref/$name.icc" -o "$srgb" 2>/dev/null | grep -E '^[0-9. ]+$' > "$ref/$name.rgb"
  paste -d' ' "$ref/$name.txt" "$ref/$name.rgb" | awk -v name="$name" '
    function share(g,   r, below) { below = 0; for (r = 0; r < 144; r++) if (g > int(r * 4064 / 143)) below++; return below / 144 }
    NF != 8 { bad++; next }
    {
      paper = ($1 + $2 + $3 + $4 == 0)
      grey = paper ? 0 : 255 - int(0.587 * $7 + 0.299 * $6 + 0.114 * $8)
      want = share(grey * 16); d = $5 - want; if (d < 0) d = -d
      if (d > max) max = d
      if (d > 0.03) { printf "%s patch %d: printed %.3f, reference %.3f\n", name, NR, $5, want; bad++ }
      rows++
    }
    END { printf "%s: %d patches, largest difference %.3f\n", name, rows, max; exit (bad > 0 || rows < 10) }' || status=1
done
exit $status
