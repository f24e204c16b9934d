# Sourced: the Wine environment of one build folder ($KV_BUILD).
# The prefix lives in the build folder and is made once; its state folder holds the
# display and wineserver of the running test session.
: "${KV_BUILD:?KV_BUILD must name the build folder}"
export WINEARCH=win32
export WINEPREFIX=$KV_BUILD/.wine
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
KV_STATE=$KV_BUILD/.kvstate
kv_winpath() { printf 'Z:%s' "${1//\//\\}"; }

kv_locale() {
  case "${1:-en}" in
    ja) export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 ;;
    *) export LC_ALL=C LANG=C ;;
  esac
}

# Creates the prefix with the font substitutes the program's faces need.
kv_make_prefix() {
  [ -f "$WINEPREFIX/.kv-ready" ] && return 0
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  rm -rf "$WINEPREFIX"
  LC_ALL=C wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  local reg=$KV_BUILD/.kv-prefix.reg
  iconv -f UTF-8 -t UTF-16 "$here/wine-prefix.reg" > "$reg"
  LC_ALL=C wine regedit /S "$(kv_winpath "$reg")" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.kv-ready"
}
