#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests: once
# optimised, then again with address and undefined-behaviour sanitizers (the
# whole games, the soak and the replays included).
#
# The window demos and the browser test wait on real clocks most of their
# time, so the builds run beside them, at a lower priority: the sanitizer
# tree's programs come first and its window demo starts at once, while the
# optimised tree builds; the rest of the sanitizer tree builds while the
# optimised tests run. A failed build shows its output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --preset asan
asan_log=build-asan/build.log
window_log=build-asan/window-test.log
window_test='^window\.demo$'

# A failure ends what still runs in the background.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
cmake --build --preset asan --target VELDOPEN VELDRAKE VELDFINI veld-run
ctest --preset asan -R "$window_test" >"$window_log" 2>&1 &
asan_window=$!
nice -n 10 cmake --build --preset release
nice -n 10 cmake --build --preset asan >"$asan_log" 2>&1 &
asan_build=$!
release_status=0
ctest --preset release || release_status=$?
if ! wait "$asan_build"; then
  cat "$asan_log"
  echo "the sanitizer build failed" >&2
  exit 1
fi
window_status=0
wait "$asan_window" || window_status=$?
cat "$window_log"
[ "$release_status" -eq 0 ] || exit "$release_status"
[ "$window_status" -eq 0 ] || exit "$window_status"
ctest --preset asan -E "$window_test"
