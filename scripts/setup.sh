#!/usr/bin/env bash
# One-time machine set-up for building and testing Kavira on Debian 12.
# Idempotent: a second run only checks what is already there.
# Then cross-builds the third-party static libraries (qrencode, Google Benchmark)
# into the cache folder, once.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
cache=${KV_CACHE:-$build/.cache}
mkdir -p "$cache"

SUDO=
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

packages=(
  g++-mingw-w64-i686 mingw-w64-tools cmake ninja-build
  wine wine32:i386 xvfb xauth x11-utils
  fonts-wine fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation
  imagemagick cups printer-driver-cups-pdf libcups2:i386 poppler-utils
  googletest locales dpkg-dev xz-utils
  icc-profiles-free colord-data
  liblcms2-utils
  zbar-tools python3 procps
  clang libclang-rt-14-dev
)

need_install=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_install=1
fi
# Source entries beside the binary ones, so that Debian's source packages can be fetched.
src_list=/etc/apt/sources.list.d/kavira-src.sources
if [ ! -f "$src_list" ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/kavira-src.list >/dev/null
    echo "# see kavira-src.list" | $SUDO tee "$src_list" >/dev/null
  fi
  need_install=1
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then need_install=1; break; fi
done
if [ "$need_install" = 1 ]; then
  echo "setup: installing packages"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
fi

# Locales the tests switch between (code page 932 and 1252 under Wine).
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$' || ! locale -a 2>/dev/null | grep -qi '^en_US.utf8$'; then
  for l in "ja_JP.UTF-8 UTF-8" "en_US.UTF-8 UTF-8"; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi

# The upstream tarball of a Debian source package, fetched through apt with its
# checksum checked and unpacked into the folder $2.
fetch_orig() {
  local srcpkg=$1 dest=$2 work=$3
  local uri file size hash
  read -r uri file size hash < <(apt-get source --print-uris -q "$srcpkg" | grep "\.orig\.tar\." | head -n 1)
  [ -n "${file:-}" ] || { echo "setup: no source package $srcpkg (deb-src entries missing?)" >&2; exit 1; }
  uri=${uri//\'/}
  /usr/lib/apt/apt-helper download-file "$uri" "$work/$file" "$hash" >"$work/fetch.log" 2>&1 || { cat "$work/fetch.log" >&2; exit 1; }
  mkdir -p "$dest"
  tar -xf "$work/$file" -C "$dest" --strip-components=1
}

# Cross-build a Debian source package with CMake into $cache/<name>, once.
cross_build() {
  local name=$1 srcpkg=$2; shift 2
  local prefix=$cache/$name
  [ -f "$prefix/.done" ] && return 0
  echo "setup: cross-building $name"
  local work=$cache/src-$name
  rm -rf "$work" && mkdir -p "$work"
  fetch_orig "$srcpkg" "$work/src" "$work"
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw32.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$work/configure.log" 2>&1
  cmake --build "$work/build" -j"$(nproc)" >"$work/build.log"
  cmake --install "$work/build" >"$work/install.log"
  touch "$prefix/.done"
  rm -rf "$work"
}

# The source of a program the benchmarks compare against, unpacked into
# $cache/<name>-src once; the build compiles it into the peer benchmarks only.
peer_source() {
  local name=$1 srcpkg=$2
  local dest=$cache/$name-src
  [ -f "$dest/.done" ] && return 0
  echo "setup: fetching $name for the peer benchmarks"
  local work=$cache/fetch-$name
  rm -rf "$work" "$dest" && mkdir -p "$work"
  fetch_orig "$srcpkg" "$dest" "$work"
  touch "$dest/.done"
  rm -rf "$work"
}
cross_build qrencode qrencode -DWITH_TOOLS=NO -DWITH_TESTS=NO
cross_build benchmark benchmark -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DCMAKE_CXX_FLAGS=-static
# KV_PEERS=1 (scripts/bench-peers.sh): Little CMS for the colour engine's side-by-side benchmark.
if [ "${KV_PEERS:-0}" = 1 ]; then peer_source lcms2 lcms2; fi
echo "setup: ready (cache $cache)"
