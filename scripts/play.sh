#!/usr/bin/env bash
# Installs what the build needs, builds the game and starts the title program
# in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/game/VELDOPEN
