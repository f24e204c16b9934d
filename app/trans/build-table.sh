#!/usr/bin/env bash
# Builds the translation table resource: UTF-8 (LF) source -> Shift-JIS with CR LF, and
# rejects what the program would load wrongly: a line longer than 1,023 bytes (the loader
# cuts it into two rows), a row with fewer than three fields, a wrong header, or a row whose
# Japanese and English texts take different printf arguments.
set -euo pipefail
src=$1 out=$2
mkdir -p "$(dirname "$out")"
tmp=$out.tmp.$$
trap 'rm -f "$tmp"' EXIT
if ! sed 's/\r$//; s/$/\r/' "$src" | iconv -f UTF-8 -t CP932 > "$tmp"; then
  echo "$src: a text has no Shift-JIS form" >&2
  exit 1
fi
LC_ALL=C awk -v src="$src" '
  { line = $0; n = length(line) + 1 }  # + LF; the CR is still part of $0
  n > 1023 { printf "%s:%d: line of %d bytes, at most 1023 fit one row\n", src, NR, n > "/dev/stderr"; bad = 1 }
  NR == 1 && line != "id\tjpn\ten\r" { printf "%s:1: header must be id, jpn, en\n", src > "/dev/stderr"; bad = 1 }
  line != "\r" && split(line, f, "\t") < 3 { printf "%s:%d: fewer than three fields\n", src, NR > "/dev/stderr"; bad = 1 }
  END { exit bad }
' "$tmp"
# Both columns of a row take the same printf arguments: a message formatted with the
# English text must not read an argument the Japanese text does not pass.
LC_ALL=C awk -F'\t' -v src="$src" '
  function convs(t,   out, m) {
    out = ""
    while (match(t, /%[-+ #0]*[0-9*]*(\.[0-9*]+)?(hh|h|ll|l|I64|L)?[a-zA-Z%]/)) {
      m = substr(t, RSTART, RLENGTH)
      sub(/^%[-+ #0]*[0-9*]*(\.[0-9*]+)?/, "", m)
      if (m != "%") out = out " " m
      t = substr(t, RSTART + RLENGTH)
    }
    return out
  }
  NR > 1 && NF >= 3 && convs($2) != convs($3) {
    printf "%s:%d: the texts take different arguments (%s /%s)\n", src, NR, convs($2), convs($3) > "/dev/stderr"; bad = 1
  }
  END { exit bad }
' "$src"
mv -f "$tmp" "$out"
trap - EXIT
