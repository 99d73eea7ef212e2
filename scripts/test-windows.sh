#!/usr/bin/env bash
# Builds the Windows game (scripts/build-windows.sh) and runs its tests under
# Wine: the platform, data, game, title and ending test programs, the
# Windows file layer's, and the committed demos played by veld-run.exe.
#   scripts/test-windows.sh [NATIVE_BUILD_DIR [WINDOWS_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build}"
win="${2:-build-windows}"
./scripts/build-windows.sh "$native" "$win"
# Wine makes its folder on its first start; once, before the tests run side by side.
WINEPREFIX="$(realpath "$win")/wine" WINEDEBUG=-all /usr/lib/wine/wine64 wineboot -i
ctest --test-dir "$win" -j8 --output-on-failure
