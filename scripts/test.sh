#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests: once
# optimised, then again with address and undefined-behaviour sanitizers (the
# whole games, the soak and the replays included). The sanitizer tree builds
# while the optimised tests run; its build output is shown if it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cmake --preset asan
asan_log=build-asan/build.log
cmake --build --preset asan >"$asan_log" 2>&1 &
asan_build=$!
release_status=0
ctest --preset release || release_status=$?
if ! wait "$asan_build"; then
  cat "$asan_log"
  echo "the sanitizer build failed" >&2
  exit 1
fi
[ "$release_status" -eq 0 ] || exit "$release_status"
ctest --preset asan
