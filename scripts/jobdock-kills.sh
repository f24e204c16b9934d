#!/usr/bin/env bash
# jobdock-kills.sh [kills]: the printer station killed at random moments while it prints a pile
# of small jobs, then run to the end; no job may reach the port twice. The test run does 50
# kills (JobdockTest); this runs more (default 500) on the same test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
export BUILD_DIR=$build
"$here/scripts/build.sh" >/dev/null
"$here/scripts/kv-fixture.sh" start "$build" >/dev/null
trap '"$here/scripts/kv-fixture.sh" stop "$build" >/dev/null' EXIT
export KV_BUILD=$build KV_DESKTOP=1 KV_JOBDOCK_KILLS=${1:-500}
export GTEST_FILTER='Jobdock.KilledAtRandomMomentsNoJobReachesThePortTwice'
"$here/scripts/wine-run.sh" "$build/testbin/JobdockTest.exe"
