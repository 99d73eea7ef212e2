#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests: once
# optimised, then again with address and undefined-behaviour sanitizers (the
# whole games, the soak and the replays included).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
ctest --preset release
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
