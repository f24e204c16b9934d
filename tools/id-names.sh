#!/usr/bin/env bash
# id-names.sh OUT HEADER: every name the id header defines, as lines KV_ID(NAME) for the
# command-id test (which takes the values from the header itself): the #define'd command ids,
# the JM_DECLARE_* messages and the enumerators of its enums.
set -euo pipefail
out=$1
header=$2
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
{
  grep -oE '^#define +(IDM|ID|IDB|IDC)_[A-Z0-9_]+ +[0-9]' "$header" | awk '{ print $2 }'
  grep -oE '^JM_DECLARE_(APP|USER)\((JM_[A-Z0-9_]+)' "$header" | sed -E 's/.*\(//'
  grep -oE '^ +(ID|IDM|IDB|TN|CN)_[A-Z0-9_]+ = ' "$header" | sed -E 's/ //g; s/=//'
} | awk '{ print "KV_ID(" $1 ")" }' > "$tmp"
if ! cmp -s "$tmp" "$out" 2>/dev/null; then cp "$tmp" "$out"; fi
