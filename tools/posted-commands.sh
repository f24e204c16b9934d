#!/usr/bin/env bash
# posted-commands.sh OUT DIR...: every WM_COMMAND the program posts or sends to its frame with a
# named or a numbered id, as lines KV_POSTED(NAME, "file", line) for the command-id test. A post
# to the frame is one whose window is `frame`, `hwnd` inside the frame window's own file, or
# jAppGetFrame().
set -euo pipefail
out=$1
shift
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
root=$(cd "$(dirname "$0")/.." && pwd)
grep -rnoE --include='*.cpp' --exclude-dir=tests \
  '(Post|Send)MessageA?\((frame|hwnd|jAppGetFrame\(\)), *WM_COMMAND, *([A-Za-z_][A-Za-z0-9_]*|[0-9]+)' "$@" /dev/null |
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  call=${rest#*:}
  target=$(sed -E 's/^[A-Za-z]+\(([^,]*),.*/\1/' <<<"$call")
  name=${call##*, }
  name=${name##*,}
  name=${name// /}
  # hwnd is the frame only in the frame window's own procedure.
  if [ "$target" = hwnd ] && [ "$(basename "$file")" != frame.cpp ]; then continue; fi
  # A named id, or a number where the id is still written as one.
  case $name in IDM_*|kCmd*|[0-9]*) ;; *) continue ;; esac
  rel=${file#"$root"/}
  echo "KV_POSTED($name, \"$rel\", $line)"
done > "$tmp"
if ! cmp -s "$tmp" "$out" 2>/dev/null; then cp "$tmp" "$out"; fi
