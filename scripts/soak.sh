#!/usr/bin/env bash
# A long soak with address and undefined-behaviour sanitizers: RUNS games of
# random keys (default 40), each VIRTUAL_SECONDS of virtual play (default 3600).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
cmake --preset asan
cmake --build --preset asan
VELD_SOAK_RUNS="${1:-40}" VELD_SOAK_SECONDS="${2:-3600}" \
  build-asan/tests/veld_whole_tests --gtest_filter='Soak.*'
