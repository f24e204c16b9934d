#!/usr/bin/env bash
# Makes sure CUPS runs with the PDF printer "KV_PDF" that Wine shows as a Windows printer.
# Needs root; without it the printers are left as they are.
set -uo pipefail
[ "$(id -u)" = 0 ] || exit 0
command -v cupsd >/dev/null || exit 0
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  cupsd >/dev/null 2>&1
  for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
fi
if ! lpstat -p KV_PDF >/dev/null 2>&1 && [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]; then
  lpadmin -p KV_PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1
fi
exit 0
