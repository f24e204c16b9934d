#!/bin/sh
# Little CMS check of the engine's ICC output.
# A device link written and read back by the engine must evaluate in transicc (liblcms2-utils)
# to the engine's values at the link's grid nodes, within 2 in 16 bits: transicc takes its
# inputs on 16 bits and node n of 33 lies at n x 65535 / 32, no integer, so it is met only to
# half a step. (Between nodes the two differ by design: the engine's node n stands for the
# input 8n - n/32, an ICC table's for n x 255 / 32.)
# A printer profile written by the engine must be accepted both ways (CMYK to Lab, Lab to CMYK).
# Usage: lcms_check.sh <build folder>
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v transicc >/dev/null || { echo "transicc missing (liblcms2-utils)"; exit 1; }
out=$build/lcms-check
rm -rf "$out" && mkdir -p "$out"
KV_BUILD=$build "$here/../../scripts/wine-run.sh" "$build/testbin/HuewayLcmsWriter.exe" "Z:$(echo "$out" | tr / '\\\\')"
transicc -n -ew -c0 -l"$out/link.icc" < "$out/inputs.txt" > "$out/lcms.txt"
lines=$(wc -l < "$out/inputs.txt")
[ "$lines" -gt 100 ] || { echo "too few inputs: $lines"; exit 1; }
paste -d' ' "$out/expected.txt" "$out/lcms.txt" | awk -v n="$lines" '
  NF != 8 { bad++; next }
  { for (i = 1; i <= 4; i++) { d = $i - $(i + 4); if (d < 0) d = -d; if (d > max) max = d; if (d > 2) bad++ } rows++ }
  END { printf "link: %d inputs compared, largest difference %d\n", rows, max; exit (bad > 0 || rows != n) }'
printf '0 0 0 0\n50 20 10 0\n100 100 100 100\n' | transicc -n -t1 -i"$out/printer.icc" -o'*Lab' > "$out/lab.txt"
[ "$(wc -l < "$out/lab.txt")" -eq 3 ] || { echo "printer profile: CMYK to Lab failed"; exit 1; }
printf '50 0 0\n100 0 0\n' | transicc -n -t1 -i'*Lab' -o"$out/printer.icc" > "$out/cmyk.txt"
[ "$(wc -l < "$out/cmyk.txt")" -eq 2 ] || { echo "printer profile: Lab to CMYK failed"; exit 1; }
echo "printer profile: accepted"
head -1 "$out/lab.txt"
