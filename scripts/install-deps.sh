#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the window and the
# Debian package need (dpkg-dev for its library scan; file, lintian,
# desktop-file-utils, appstream and man-db for its checks; a virtual X display,
# xdotool and python3 for the window's demo test; x11-apps and netpbm for
# the full-screen test's screenshot; strace for the file-fault test; the
# cross compiler, qemu-user and the arm64 libraries, beside the native ones,
# for the demos played on 64-bit ARM; TypeScript's checker for the page's
# scripts; the libretro header for the core, and RetroArch with a D-Bus
# session for its tests under the virtual display), and any further
# packages named as arguments (the browser build's, say).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libpng-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xfonts-shinonome pcf2bdf
  dpkg-dev file lintian desktop-file-utils appstream man-db
  xvfb xdotool python3 x11-apps netpbm strace
  g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libpng-dev:arm64
  node-typescript retroarch-dev retroarch dbus
  "$@"
)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# The arm64 packages need their architecture known; the update below then
# reads its package lists.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
