#!/usr/bin/env bash
# check-exports.sh SOURCE_DIR DIST_DIR: every DLL built from a .def exports exactly
# the names its .def lists, nothing more and nothing less.
set -uo pipefail
src=$1 dist=$2
status=0 checked=0
while IFS= read -r def; do
  dll=$(awk 'toupper($1)=="LIBRARY"{print $2; exit}' "$def")
  [ -n "$dll" ] || continue
  path=$(find "$dist" -iname "$dll" -print -quit)
  if [ -z "$path" ]; then echo "missing: $dll (from $def)"; status=1; continue; fi
  want=$(awk 'BEGIN{e=0} toupper($1)=="EXPORTS"{e=1; next} e && $1 !~ /^;/ && NF {n=$1; sub(/=.*/, "", n); print n}' "$def" | sort)
  have=$(i686-w64-mingw32-objdump -p "$path" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^\t\[/ {print $NF; next} t && !NF {t=0}' | sort)
  if [ "$want" != "$have" ]; then
    echo "exports of $dll differ from $def:"
    diff <(echo "$want") <(echo "$have") | sed -n 's/^</  only in .def:/p; s/^>/  only in DLL: /p'
    status=1
  fi
  checked=$((checked + 1))
done < <(find "$src" -name '*.def' -not -path '*/build*' -not -path '*/.git/*' | sort)
echo "checked $checked DLLs"
exit $status
