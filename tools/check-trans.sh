#!/usr/bin/env bash
# check-trans.sh TABLE DIR...: every text and key that the sources pass to jTransText as a
# literal has a row in the translation table (UTF-8 source form), so that the English
# interface never shows a Japanese text by oversight. Texts that are meant to stay
# untranslated are listed in the table's exceptions below.
set -euo pipefail
table=$1
shift
# Shown in Japanese in both languages on purpose (start-up failure before any table use).
exceptions=$'ｱﾌﾟﾘｹｰｼｮﾝの起動に失敗しました'
texts=$(mktemp) keys=$(mktemp)
trap 'rm -f "$texts" "$keys"' EXIT
LC_ALL=C.UTF-8 awk -F'\t' 'NR > 1 && $1 == "" { print $2 }' "$table" | sort -u > "$texts"
LC_ALL=C.UTF-8 awk -F'\t' 'NR > 1 && $1 != "" { print $1 }' "$table" | sort -u > "$keys"
bad=0
while IFS= read -r hit; do
  file=${hit%:jTransText*}
  call=jTransText${hit#*:jTransText}
  if [[ $call =~ ^jTransText\(NULL,\ *\"([^\"]*)\" ]]; then
    key=${BASH_REMATCH[1]}
    grep -qxF -- "$key" "$keys" || { echo "$file: no table row for key $key" >&2; bad=1; }
  elif [[ $call =~ ^jTransText\(\"([^\"]*)\" ]]; then
    text=${BASH_REMATCH[1]}
    # The C escape of a backslash is the table's single backslash (its "\n" line breaks).
    text=${text//\\\\/\\}
    [ "$text" = "$exceptions" ] && continue
    grep -qxF -- "$text" "$texts" || { echo "$file: no table row for \"$text\"" >&2; bad=1; }
  fi
done < <(grep -rnoE --include='*.cpp' --include='*.h' --exclude-dir=tests 'jTransText\((NULL, *)?"[^"]*"' "$@" /dev/null || true)
exit $bad
