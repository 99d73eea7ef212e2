#!/usr/bin/env bash
# Builds the game for 64-bit Windows with Debian's mingw-w64 cross compiler:
# WINDOWS_BUILD_DIR/game/ (build-windows/game/ by default) then holds the
# game directory a Windows player gets: the three programs, veld-run,
# SDL2.dll and the data files. SDL2 and libpng are cross-built from Debian's
# source packages into WINDOWS_BUILD_DIR/prefix, built again only when their
# source version changes. The native build (build/) comes first: its tools
# make the data files, so both builds ship the same bytes.
#   scripts/build-windows.sh [NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
native="$(realpath -m "${1:-build}")"
win="$(realpath -m "${2:-build-windows}")"
toolchain="$root/cmake/x86_64-w64-mingw32.cmake"
./scripts/install-deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  libz-mingw-w64-dev wine64 dpkg-dev googletest

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

# apt-get source needs a deb-src entry; one is made from the deb entries
# already in use (the same mirror, suites and components).
has_source_entries() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_source_entries() {
  local list=/etc/apt/sources.list.d/veldrake-deb-src
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    echo "Adding $list.sources: a deb-src copy of the entries in" \
      /etc/apt/sources.list.d/*.sources ", for apt-get source."
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/*.sources | $SUDO tee "$list.sources" >/dev/null
  else
    echo "Adding $list.list: a deb-src copy of the deb lines of /etc/apt/sources.list, for apt-get source."
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee "$list.list" >/dev/null
  fi
  $SUDO apt-get update
}
source_version() {
  apt-cache showsrc --only-source "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1
}

# One CMake project from a Debian source package, built and installed into
# the prefix; $1 is the source package, the rest its CMake options.
build_source_package() {
  local package="$1" version
  shift
  version="$(source_version "$package")"
  local stamp="$win/prefix/.$package-$version"
  [ -f "$stamp" ] && return
  echo "Cross-building $package $version into $win/prefix"
  rm -rf "$win/sources/$package" "$win/deps/$package"
  mkdir -p "$win/sources/$package" "$win/deps"
  local log="$win/deps/$package.log"
  if ! (cd "$win/sources/$package" && apt-get source "$package=$version") >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  local dir
  dir="$(find "$win/sources/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  cmake -S "$dir" -B "$win/deps/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELD_WINDOWS_PREFIX="$win/prefix" \
    -DCMAKE_INSTALL_PREFIX="$win/prefix" "$@" >>"$log"
  cmake --build "$win/deps/$package" -j8 >>"$log" || { tail -n 40 "$log" >&2; exit 1; }
  cmake --install "$win/deps/$package" >>"$log"
  rm -f "$win/prefix/.$package-"*
  touch "$stamp"
}

has_source_entries || add_source_entries
mkdir -p "$win/prefix"
build_source_package libsdl2 -DSDL_STATIC=OFF -DSDL_TEST=OFF
build_source_package libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include

if [ ! -f "$native/CMakeCache.txt" ]; then cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release; fi
cmake --build "$native" -j8 --target veld-fontconv veld-assemble veld-pictures veld-icon
cmake -S . -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DVELD_WINDOWS_PREFIX="$win/prefix" -DVELD_NATIVE_BUILD="$native" >/dev/null
cmake --build "$win" -j8
echo "The Windows game directory is in $win/game."
