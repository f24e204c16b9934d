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
    # English Windows (code page 1252) on a UTF-8 Unix locale: with the C locale Wine cannot
    # name a file with any non-ASCII character (a Rolljet R40 machine file holds a full-width slash).
    *) export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 ;;
  esac
}

# Creates the prefix with the font substitutes the program's faces need. The stamp names what
# the prefix was made from, so a changed set-up makes it anew.
kv_make_prefix() {
  local here stamp
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  stamp="fonts-5 $(md5sum < "$here/wine-prefix.reg" | cut -c1-32)"
  [ -f "$WINEPREFIX/.kv-ready" ] && [ "$(cat "$WINEPREFIX/.kv-ready")" = "$stamp" ] && return 0
  rm -rf "$WINEPREFIX"
  LC_ALL=C wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  # Wine's own faces (package fonts-wine): a new prefix's registry names them in the Fonts folder,
  # where this Wine does not put them. Tahoma is the Western face of Wine's captions, menus and
  # message boxes; without it they fall back to a Japanese face, whose backslash is a yen sign,
  # in the English interface too. Marlett holds the glyphs of the caption buttons (minimise,
  # maximise, close); without it they show as the letters "0", "1" and "r". The bitmap "MS Sans Serif" stands in for the bitmap face
  # "MS Serif" (see wine-prefix.reg): a raster face never shrinks below its smallest size, so
  # the 3-pixel font the rulers ask for comes out readable, as on Windows.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts face
  mkdir -p "$fonts"
  for face in sserife.fon tahoma.ttf tahomabd.ttf marlett.ttf; do
    cp "/usr/share/wine/fonts/$face" "$fonts/" 2>/dev/null ||
      echo "wine-env: /usr/share/wine/fonts/$face missing (package fonts-wine)" >&2
  done
  # The Japanese face Tahoma links to (wine-prefix.reg): Wine finds a linked face only in this folder.
  cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$fonts/" 2>/dev/null ||
    echo "wine-env: ipagp.ttf missing (package fonts-ipafont-gothic)" >&2
  local reg=$KV_BUILD/.kv-prefix.reg
  iconv -f UTF-8 -t UTF-16 "$here/wine-prefix.reg" > "$reg"
  LC_ALL=C wine regedit /S "$(kv_winpath "$reg")" >/dev/null 2>&1
  wineserver -w
  echo "$stamp" > "$WINEPREFIX/.kv-ready"
}
