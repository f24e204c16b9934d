#!/bin/sh
# Reads back the QR symbols DocSeriesTest rendered through the drawing library (PNG at 300 dpi)
# and compares them with the texts they were made of.
dir=$1
command -v zbarimg >/dev/null || { echo "zbarimg missing: run scripts/setup.sh"; exit 1; }
fail=0
check() {
  got=$(zbarimg --quiet --raw "$dir/$1" 2>/dev/null)
  if [ "$got" = "$2" ]; then echo "ok   $1: $got"; else echo "FAIL $1: got '$got', want '$2'"; fail=1; fi
}
check url.png 'https://kavira.example/shop?id=42'
check japanese.png '看板の見本 東京都千代田区'
exit $fail
