#!/usr/bin/env bash
# Makes sure CUPS runs with the PDF printer "KV_PDF" that Wine shows as a Windows printer.
# Needs root; without it the printers are left as they are.
set -uo pipefail
[ "$(id -u)" = 0 ] || exit 0
command -v cupsd >/dev/null || exit 0
# Test runs of several build folders may start at once: one of them starts the scheduler, and
# a scheduler that is only slow to answer on a loaded machine is waited for, never started a
# second time (two schedulers on one socket each know only the queues made through them).
exec 9>/tmp/kv-printers.lock
flock -w 60 9 || true
running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! running; then
  pgrep -x cupsd >/dev/null || cupsd >/dev/null 2>&1
  for _ in $(seq 100); do running && break; sleep 0.1; done
fi
if ! lpstat -p KV_PDF >/dev/null 2>&1 && [ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]; then
  lpadmin -p KV_PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1
fi
exit 0
