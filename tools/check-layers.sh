#!/usr/bin/env bash
# check-layers.sh ROOT: KVFRONT's folders use only the folders below them. Each folder's
# sources (tests aside) may include headers of their own folder, of the folders listed before
# it here and of the platform; a header found only in a folder above, or any include that
# climbs out of its folder ("../"), is reported.
set -euo pipefail
root=$1
layers=(shell document print toolwin app)
# Which folders may each use (itself and those below it).
declare -A allowed=(
  [shell]="shell"
  [document]="document shell"
  [print]="print document shell"
  [toolwin]="toolwin print document shell"
  [app]="app toolwin print document shell"
)
bad=0
for layer in "${layers[@]}"; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    header=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
    rel=${file#"$root"/}
    if [[ $header == *../* ]]; then
      echo "$rel:$line: includes $header from outside its folder" >&2
      bad=1
      continue
    fi
    for other in "${layers[@]}"; do
      [[ " ${allowed[$layer]} " == *" $other "* ]] && continue
      if [ -f "$root/$other/$header" ]; then
        # Only a fault when no allowed folder has a header of that name too.
        found=0
        for ok in ${allowed[$layer]}; do [ -f "$root/$ok/$header" ] && found=1; done
        [ $found = 0 ] && { echo "$rel:$line: $layer/ includes $other/$header, a folder above it" >&2; bad=1; }
      fi
    done
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.rc' --include='*.rc2' --exclude-dir=tests \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$layer" || true)
done
exit $bad
