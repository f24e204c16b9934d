# Sourced by the checks of prints on the PDF printer KV_PDF (CUPS-PDF).
# kv_wait_pdf PATTERN STAMP [SECONDS]: the PDF whose name holds PATTERN, newer than the file
# STAMP, once it arrived whole (printed on stdout); fails when none came in time (default 120 s).
kv_wait_pdf() {
  local pattern=$1 stamp=$2 tries=$(( ${3:-120} * 2 )) pdf=""
  for _ in $(seq "$tries"); do
    pdf=$(find "$HOME/PDF" /var/spool/cups-pdf -name "*$pattern*.pdf" -newer "$stamp" 2>/dev/null | head -1)
    [ -n "$pdf" ] && [ -s "$pdf" ] && break
    pdf=""
    sleep 0.5
  done
  [ -n "$pdf" ] || return 1
  sleep 1  # the printer writes its last bytes
  echo "$pdf"
}
