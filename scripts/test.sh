#!/usr/bin/env bash
# Builds everything and runs every test under Wine: one wineserver for the run and one display
# for the programs without windows; each window test on a Wine virtual desktop and an Xvfb
# display of its own (scripts/wine-run.sh). Extra arguments go to ctest, e.g.
# scripts/test.sh -R Hueway
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/build.sh"
cd "$build"
jobs=${KV_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
start=$(date +%s)
rm -f "$build"/fuzz/*/summary.txt
set +e
ctest --output-on-failure -j"$jobs" "$@"
rc=$?
set -e
# Wine itself now and then crashes on exit when many programs end at once: the test program
# reported every test passed, then the Unix process died. Only such a failure gets one more
# run, and every rerun is listed, so a flaky test still shows.
if [ "$rc" -ne 0 ] && [ -f Testing/Temporary/LastTestsFailed.log ]; then
  reruns=()
  real=()
  while IFS=: read -r _ name; do
    [ -n "$name" ] || continue
    out=$(awk -v n="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Testing: " n "$" { on = 1; next }
      on && index($0, "\"" n "\" end time:") == 1 { exit }
      on { print }' Testing/Temporary/LastTest.log)
    if grep -q '^\[  PASSED  \]' <<<"$out" && ! grep -q '^\[  FAILED  \]' <<<"$out"; then
      reruns+=("$name")
    else
      real+=("$name")
    fi
  done < Testing/Temporary/LastTestsFailed.log
  if [ "${#real[@]}" -eq 0 ] && [ "${#reruns[@]}" -gt 0 ]; then
    pattern="^($(IFS='|'; echo "${reruns[*]}"))\$"
    echo "test.sh: rerunning ${#reruns[@]} test(s) that passed every case and then crashed on exit: ${reruns[*]}"
    set +e
    ctest --output-on-failure -j"$jobs" -R "$pattern"
    rc=$?
    set -e
  fi
  echo "test.sh: reruns: ${reruns[*]:-none}"
  [ "${#real[@]}" -gt 0 ] && echo "test.sh: failed: ${real[*]}"
else
  echo "test.sh: reruns: none"
fi
# The fuzz targets' run counts (fuzz/run.sh writes one line each).
for f in "$build"/fuzz/*/summary.txt; do
  [ -f "$f" ] && echo "test.sh: $(cat "$f")"
done
echo "test.sh: $(( $(date +%s) - start )) s of tests"
exit "$rc"
