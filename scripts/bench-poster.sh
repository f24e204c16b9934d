#!/usr/bin/env bash
# The poster print beside Ghostscript on the same page (devmodule/bench/README.md): a 500 mm
# wide poster of METRES (default "1 5 10") metres, one 4000 x 6000 photo over the whole paper
# and 150 rectangles and texts a metre, to the R50WIDE (297 x 299 dpi, round screen) with its
# stream into a file, two roads: the print device call (jPdevPrint) and File > Print's road
# (the job written into the hot folder, the printer station started, its end awaited).
# Ghostscript (Debian's ghostscript) renders the same page from PostScript written here (the
# same photo from the same raw file, the same rectangles and texts) to a halftoned 1-bit
# PackBits TIFF (tiffpack) at the same resolution, one thread. ROUNDS (default 5) rounds, the
# runs of a round in a random order; each program on a Wine virtual desktop of its own.
# Prints min and median seconds of each, the throughput ratios (ours / Ghostscript's) and the
# peak memory of each process (VmHWM, MB).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build KV_BUILD=$build
"$here/scripts/build.sh" >/dev/null
command -v gs >/dev/null || { echo "Ghostscript is missing: apt-get install -y ghostscript"; exit 1; }
rounds=${ROUNDS:-5}
metres=${METRES:-1 5 10}
work=$build/poster-bench
mkdir -p "$work"
win() { echo "Z:$1" | tr / '\\'; }
bench() { KV_DESKTOP=1 "$here/scripts/wine-run.sh" "$build/bench/PosterBench.exe" "$@" 2>&1 | grep -v '^X connection' || true; }
# The page: the photo and the layout of each length, a fresh copy of the installed layout.
[ -s "$work/photo.raw" ] || bench photo "$(win "$work/photo.raw")" >/dev/null
rm -rf "$work/layout"
cp -r "$build/dist" "$work/layout"
for m in $metres; do
  bench layout "$m" "$(win "$work/layout-$m.txt")" >/dev/null
  # The same page in PostScript: millimetres, y from the top.
  awk -v L=$((m * 1000)) -v photo="$work/photo.raw" -f "$here/devmodule/bench/poster-ps.awk" "$work/layout-$m.txt" > "$work/poster-$m.ps"
done
runs=()
for m in $metres; do for road in device hotfolder gs; do runs+=("$m $road"); done; done
results=$work/results.txt
: > "$results"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for r in $(seq "$rounds"); do
  for run in $(printf '%s\n' "${runs[@]}" | shuf | tr ' ' :); do
    m=${run%%:*}
    road=${run#*:}
    if [ "$road" = gs ]; then
      rm -f "$work/gs.tif"
      t=$( { /usr/bin/time -f '%e %M' gs -q -dSAFER --permit-file-read="$work/" -dNOPAUSE -dBATCH -dNumRenderingThreads=1 \
             -sDEVICE=tiffpack -r297x299 -sOutputFile="$work/gs.tif" "$work/poster-$m.ps" >/dev/null; } 2>&1 | tail -1)
      echo "$m gs $(echo "$t" | cut -d' ' -f1) $(echo "$t" | awk '{ printf "%.1f", $2 / 1024 }') 0 0 $(stat -c %s "$work/gs.tif")" >> "$results"
    else
      line=$(bench print "$(win "$work/layout-$m.txt")" "$(win "$work/photo.raw")" "$m" "$road" "$(win "$work/layout")" | grep '^road=' || true)
      [ -n "$line" ] || { echo "poster $m m, $road: no result"; continue; }
      v() { echo "$line" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
      total=$(awk -v a="$(v job)" -v b="$(v print)" 'BEGIN { printf "%.3f", a + b }')
      # Peak of the printing process: the print device's own, or the station's on the job road.
      peak=$(v print_peak)
      [ "$road" = hotfolder ] && peak=$(v station_peak)
      echo "$m $road $total $peak $(v drawing) $(v job_peak) $(v stream) $(v job)" >> "$results"
      [ "$road" = device ] && md5sum "$work/layout/out.prn" | awk -v m="$m" '{ print m " md5 " $1 }' >> "$work/md5.txt"
    fi
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
  function sort(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
  function med(a, n) { sort(a, n); return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  $2 != "md5" {
    k = $1 " " $2; n[k]++; t[k, n[k]] = $3; if ($4 > mem[k]) mem[k] = $4
    if ($2 != "gs") { if ($5 > draw[$1]) draw[$1] = $5; if ($2 == "hotfolder") { if ($6 > jobmem[$1]) jobmem[$1] = $6; jobsec[$1, n[k]] = $8 } }
    size[k] = $7; if (!($1 in seen)) { seen[$1] = 1; order[++c] = $1 }
  }
  END {
    printf "%-6s %-10s %8s %8s %9s %10s\n", "metres", "road", "min s", "median s", "peak MB", "output MB"
    for (i = 1; i <= c; i++) {
      m = order[i]
      for (r = 1; r <= 3; r++) {
        road = r == 1 ? "device" : r == 2 ? "hotfolder" : "gs"; k = m " " road
        if (!n[k]) continue
        for (j = 1; j <= n[k]; j++) a[j] = t[k, j]
        md[k] = med(a, n[k]); mn[k] = a[1]
        printf "%-6s %-10s %8.2f %8.2f %9.1f %10.1f\n", m, road, mn[k], md[k], mem[k], size[k] / 1e6
      }
      g = m " gs"
      if (n[g]) printf "  %s m: ratio (ours / Ghostscript throughput) device %.2f (min %.2f), end to end %.2f (min %.2f)\n", m,
        md[g] / md[m " device"], mn[g] / mn[m " device"], md[g] / md[m " hotfolder"], mn[g] / mn[m " hotfolder"]
      if (draw[m]) printf "  %s m: drawing %.1f MB; print device peak %.1f MB (drawing + %.1f); station peak %.1f MB; writing the job peak %.1f MB (drawing + %.1f), job file written in %.2f s (median)\n",
        m, draw[m], mem[m " device"], mem[m " device"] - draw[m], mem[m " hotfolder"], jobmem[m], jobmem[m] - draw[m], jobmed(m)
    }
  }
  function jobmed(m,   j, a, k) { k = m " hotfolder"; for (j = 1; j <= n[k]; j++) a[j] = jobsec[m, j]; return n[k] ? med(a, n[k]) : 0 }
' "$results"
if [ -s "$work/md5.txt" ]; then
  echo "streams (md5 of the print device road's stream, every round):"
  sort -u "$work/md5.txt" | sed 's/^/  /'
  rm -f "$work/md5.txt"
fi
