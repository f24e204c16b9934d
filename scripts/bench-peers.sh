#!/usr/bin/env bash
# Side-by-side speed of the colour engine and Little CMS on the same work in one
# process (HuewayPeerBench), interleaved at random over several rounds; prints
# each benchmark's minimum and median throughput and the ratio of the medians
# (ours / the peer's). ROUNDS (default 5) sets the rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
KV_PEERS=1 "$here/scripts/setup.sh"
"$here/scripts/build.sh" >/dev/null
[ -f "$build/CMakeCache.txt" ] && cmake "$build" >/dev/null
cmake --build "$build" --target HuewayPeerBench >/dev/null
rounds=${ROUNDS:-5}
KV_BUILD=$build "$here/scripts/wine-run.sh" "$build/bench/HuewayPeerBench.exe" \
  --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null | tr -d '\r' |
  awk -F, '
    /^"BM_/ && $0 !~ /_(mean|median|stddev|cv)"/ {
      name = $1; gsub(/"|BM_/, "", name); sub(/\/repeats:.*/, "", name)
      v = $7 / 1e6; n[name]++; val[name, n[name]] = v
      if (!(name in seen)) { seen[name] = 1; order[++count] = name }
    }
    function median(nm,   k, i, j, t, a) {
      k = n[nm]; for (i = 1; i <= k; i++) a[i] = val[nm, i]
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      mn[nm] = a[1]; return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
      printf "%-28s %10s %10s   (M px/s over %d rounds)\n", "benchmark", "min", "median", n[order[1]]
      for (i = 1; i <= count; i++) { nm = order[i]; med[nm] = median(nm); printf "%-28s %10.2f %10.2f\n", nm, mn[nm], med[nm] }
      for (i = 1; i <= count; i++) {
        nm = order[i]; if (nm !~ /_Hueway$/) continue
        peer = nm; sub(/_Hueway$/, "_LittleCMS", peer)
        if (peer in med && med[peer] > 0) printf "ratio %-22s %6.2f (min %.2f)\n", substr(nm, 1, length(nm) - 7), med[nm] / med[peer], mn[nm] / mn[peer]
      }
    }'
