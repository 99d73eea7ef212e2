#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the window and the
# Debian package need (dpkg-dev for its library scan; file, lintian,
# desktop-file-utils and man-db for its checks; a virtual X display,
# xdotool and python3 for the window's demo test; x11-apps and netpbm for
# the full-screen test's screenshot; strace for the file-fault test), and
# any further packages named as arguments (the browser build's, say).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xfonts-shinonome pcf2bdf
  dpkg-dev file lintian desktop-file-utils man-db
  xvfb xdotool python3 x11-apps netpbm strace
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
