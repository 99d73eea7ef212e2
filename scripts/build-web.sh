#!/usr/bin/env bash
# Installs what the browser build needs from Debian's packages and builds the
# page: WEB_BUILD_DIR/site/ (build-web/site/ by default) then holds only the
# files a web server needs, each compressible one with its .gz beside it.
# The native build (build/) comes first: it makes the font table, the data
# files the page ships and the page's icons.
#   scripts/build-web.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath -m "${1:-build}")"
web="$(realpath -m "${2:-build-web}")"
./scripts/install-deps.sh emscripten node-acorn
# emscripten's JavaScript optimizer loads acorn from Debian's Node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$native/CMakeCache.txt" ]; then cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release; fi
cmake --build "$native" --target veld_game_data veld-run veld-icon
emcmake cmake -S platform/host/web -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELD_NATIVE_BUILD="$native" >/dev/null
cmake --build "$web"
echo "The page is in $web/site: ./scripts/serve-web.sh serves it."
