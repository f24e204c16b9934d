#!/bin/sh
# Little CMS check of CMYK-to-CMYK links between printer profiles of different connection spaces.
# The engine's builder link and its device link (the device-link dialog's road) are evaluated at
# 6,561 CMYK inputs (HuewayLcmsLinks); transicc (liblcms2-utils) converts the same inputs with
# the same profiles, and the two outputs are compared as colours: both are taken to Lab through
# the printer profile by transicc and their difference is measured in CIEDE2000.
#
# - Lab-based default_cmyk.icc to its XYZ twin and back: the twin holds the same printer in XYZ
#   (its tables are what Little CMS gives for default_cmyk at their nodes) with default_cmyk's
#   media white, so both links must come out as close to the reference as the same-space link
#   default_cmyk to itself does (0.28 to 0.47 on these inputs): a mean of at most 0.6 and no
#   input above 3.
# - default_cmyk.icc to the XYZ-based ps_cmyk.icc: blank paper without ink, full cyan as the
#   reference gives it (within 1.5 % of each ink). The rest of that link differs from the
#   reference by the engine's trilinear evaluation of ps_cmyk's coarse XYZ table (five nodes an
#   axis, where Little CMS interpolates tetrahedrally); its figures are printed, not judged.
# Blank paper must come out without ink (at most 0.5 % of any ink) on every road.
# Usage: lcms_links.sh <build folder>
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v transicc >/dev/null || { echo "transicc missing (liblcms2-utils)"; exit 1; }
icc=/usr/share/color/icc/ghostscript
lab=$icc/default_cmyk.icc  # connection space Lab
xyz=$icc/ps_cmyk.icc       # connection space XYZ
for f in "$lab" "$xyz"; do [ -f "$f" ] || { echo "$f missing (icc-profiles-free)"; exit 1; }; done
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# CIEDE2000 of the Lab pairs on each line (L1 a1 b1 L2 a2 b2): "mean max".
de2000() {
  awk 'function atan2d(y, x) { h = atan2(y, x) * 180 / pi; return h < 0 ? h + 360 : h }
  BEGIN { pi = atan2(0, -1) }
  { L1 = $1; a1 = $2; b1 = $3; L2 = $4; a2 = $5; b2 = $6
    C1 = sqrt(a1 * a1 + b1 * b1); C2 = sqrt(a2 * a2 + b2 * b2); Cm = (C1 + C2) / 2
    G = 0.5 * (1 - sqrt(Cm ^ 7 / (Cm ^ 7 + 25 ^ 7)))
    ap1 = (1 + G) * a1; ap2 = (1 + G) * a2
    Cp1 = sqrt(ap1 * ap1 + b1 * b1); Cp2 = sqrt(ap2 * ap2 + b2 * b2)
    hp1 = (Cp1 == 0) ? 0 : atan2d(b1, ap1); hp2 = (Cp2 == 0) ? 0 : atan2d(b2, ap2)
    dL = L2 - L1; dC = Cp2 - Cp1
    if (Cp1 * Cp2 == 0) dh = 0
    else { dh = hp2 - hp1; if (dh > 180) dh -= 360; else if (dh < -180) dh += 360 }
    dH = 2 * sqrt(Cp1 * Cp2) * sin(dh * pi / 360)
    Lm = (L1 + L2) / 2; Cpm = (Cp1 + Cp2) / 2
    if (Cp1 * Cp2 == 0) hm = hp1 + hp2
    else if ((hp1 > hp2 ? hp1 - hp2 : hp2 - hp1) <= 180) hm = (hp1 + hp2) / 2
    else if (hp1 + hp2 < 360) hm = (hp1 + hp2 + 360) / 2
    else hm = (hp1 + hp2 - 360) / 2
    T = 1 - 0.17 * cos((hm - 30) * pi / 180) + 0.24 * cos(2 * hm * pi / 180) \
        + 0.32 * cos((3 * hm + 6) * pi / 180) - 0.20 * cos((4 * hm - 63) * pi / 180)
    dTheta = 30 * exp(-(((hm - 275) / 25) ^ 2))
    Rc = 2 * sqrt(Cpm ^ 7 / (Cpm ^ 7 + 25 ^ 7))
    Sl = 1 + 0.015 * (Lm - 50) ^ 2 / sqrt(20 + (Lm - 50) ^ 2)
    Sc = 1 + 0.045 * Cpm; Sh = 1 + 0.015 * Cpm * T
    Rt = -sin(2 * dTheta * pi / 180) * Rc
    d = sqrt((dL / Sl) ^ 2 + (dC / Sc) ^ 2 + (dH / Sh) ^ 2 + Rt * (dC / Sc) * (dH / Sh))
    sum += d; if (d > max) max = d; n++ }
  END { printf "%.3f %.3f\n", sum / n, max }'
}

status=0
links=$build/lcms-links
run() { KV_BUILD=$build "$here/../../scripts/wine-run.sh" "$build/testbin/HuewayLcmsLinks.exe" "$@"; }
lcms() { transicc -n -c0 "$@" 2>/dev/null; }

# The XYZ twin of default_cmyk.
twin=$links/twin
rm -rf "$twin" && mkdir -p "$twin"
run nodes "$(winpath "$twin")"
lcms -t0 -i"$lab" -o'*XYZ' < "$twin/a2b_in.txt" > "$twin/a2b_out.txt"
lcms -t0 -i'*XYZ' -o"$lab" < "$twin/b2a_in.txt" > "$twin/b2a_out.txt"
echo 0 0 0 0 | lcms -t3 -i"$lab" -o'*XYZ' | awk '{ printf "%.6f %.6f %.6f\n", $1 / 100, $2 / 100, $3 / 100 }' > "$twin/white.txt"
run twin "$(winpath "$twin")"

check() {  # name source destination judged(1/0)
  name=$1 src=$2 dst=$3 judged=$4
  out=$links/$name
  rm -rf "$out" && mkdir -p "$out"
  run link "$(winpath "$out")" "$(winpath "$src")" "$(winpath "$dst")"
  lcms -t0 -i"$src" -o"$dst" < "$out/inputs.txt" > "$out/lcms.txt"
  lcms -t1 -i"$dst" -o'*Lab' < "$out/lcms.txt" > "$out/lcms.lab"
  for road in builder dialog; do
    lcms -t1 -i"$dst" -o'*Lab' < "$out/$road.txt" > "$out/$road.lab"
    [ "$(wc -l < "$out/$road.lab")" -eq 6561 ] || { echo "$name $road: transicc read $(wc -l < "$out/$road.lab") lines"; status=1; continue; }
    set -- $(paste -d' ' "$out/lcms.lab" "$out/$road.lab" | de2000)
    paper=$(head -1 "$out/$road.txt")
    echo "$name, $road: mean $1, max $2 (CIEDE2000 against Little CMS); blank paper gives $paper"
    if [ "$judged" = 1 ]; then
      awk -v m="$1" -v x="$2" 'BEGIN { exit !(m <= 0.6 && x <= 3) }' || { echo "  too far from the reference"; status=1; }
    fi
    echo "$paper" | awk '{ exit !($1 <= 0.5 && $2 <= 0.5 && $3 <= 0.5 && $4 <= 0.5) }' || { echo "  ink on blank paper"; status=1; }
  done
}
check lab-to-lab "$lab" "$lab" 1
check lab-to-xyz "$lab" "$twin/twin.icc" 1
check xyz-to-lab "$twin/twin.icc" "$lab" 1
check lab-to-ps "$lab" "$xyz" 0
# Full cyan on both roads against the reference.
out=$links/lab-to-ps
for road in builder dialog; do
  paste -d' ' "$out/inputs.txt" "$out/lcms.txt" "$out/$road.txt" | awk -v road="$road" '
    $1 == 100 && $2 == 0 && $3 == 0 && $4 == 0 {
      printf "lab-to-ps, %s: full cyan gives %s %s %s %s (reference %s %s %s %s)\n", road, $9, $10, $11, $12, $5, $6, $7, $8
      for (i = 0; i < 4; i++) { d = $(9 + i) - $(5 + i); if (d < 0) d = -d; if (d > 1.5) bad = 1 }
      found = 1 }
    END { exit !(found && !bad) }' || { echo "  full cyan is not the reference's"; status=1; }
done
exit $status
