#!/usr/bin/env bash
# Installs the Debian packages the build, the window and the Debian package
# need (dpkg-dev for its library scan; file, lintian, desktop-file-utils,
# appstream and man-db for its checks; the libretro header for the core),
# and any further packages named as arguments (the browser build's, say).
#   install-deps.sh [--tests] [PACKAGE]...
# --tests adds what only the tests need: a virtual X display, xdotool and
# python3 for the window tests, x11-apps and netpbm for the full-screen
# test's screenshot, strace for the file-fault test, clang-format for the
# layout check, TypeScript's checker for the page's scripts, and the cross
# compiler, qemu-user and the arm64 libraries (beside the native ones, so
# the arm64 architecture is added) for the demos played on 64-bit ARM, and
# RetroArch with a D-Bus session for the core's test under the virtual
# display.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xfonts-shinonome pcf2bdf
  dpkg-dev file lintian desktop-file-utils appstream man-db
  retroarch-dev
)
test_packages=(
  xvfb xdotool python3 x11-apps netpbm strace clang-format node-typescript
  g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libpng-dev:arm64
  retroarch dbus
)
tests=""
if [ "${1:-}" = "--tests" ]; then
  tests=yes
  shift
  packages+=("${test_packages[@]}")
fi
packages+=("$@")
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
# The arm64 packages need their architecture known; the update below then
# reads its package lists.
if [ -n "$tests" ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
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
