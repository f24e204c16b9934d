#!/usr/bin/env bash
# The soak test of KVFRONT at full length: scripts/soak.sh [OPERATIONS, default 1000] [SEED].
# Builds, then runs KvfrontSoakTest under the test display; its log ends with the operations
# run, the files saved and checked, and the live allocations at the start and the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export KV_SOAK_OPS=${1:-1000}
export KV_SOAK_SEED=${2:-32}
exec "$here/scripts/test.sh" -R "^KvfrontSoakTest$" -V
