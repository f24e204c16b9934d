#!/usr/bin/env bash
# A longer fuzzing run of every target side by side: fuzz/long.sh [SECONDS each, default 1800]
# [BUILD_DIR] [TARGET ...] (the targets named, else all of them). Summaries (run counts) are
# printed at the end; a finding's input and log stay in BUILD_DIR/fuzz/TARGET.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-1800}
build=${2:-${BUILD_DIR:-$(cd "$here/.." && pwd)/build}}
mkdir -p "$build"
shift 2 2>/dev/null || shift $#
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($("$here/targets.sh"))
rc=0
pids=()
for t in "${targets[@]}"; do
  "$here/run.sh" "$t" "$seconds" "$build" >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || rc=1; done
for t in "${targets[@]}"; do tail -n 1 "$build/fuzz-$t.log"; done
exit $rc
