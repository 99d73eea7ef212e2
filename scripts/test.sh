#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests: once
# optimised, then again with address and undefined-behaviour sanitizers (the
# whole games, the soak and the replays included), and the Windows build
# under Wine (scripts/test-windows.sh).
#
# The window demos and the browser test wait on real clocks most of their
# time, so the rest runs beside them at a lower priority: the sanitizer
# tree's programs build first and its window demo starts at once; then the
# optimised tree builds and its tests run, while the rest of the sanitizer
# tree builds, lower still, and its tests run. Their output follows the
# optimised tests'; a failed build shows its output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
cmake --preset release
cmake --preset asan
asan_log=build-asan/build.log
window_log=build-asan/window-test.log
tests_log=build-asan/test.log
window_test='^window\.demo$'

# Exits 1 when the build fails, 2 when a test fails.
sanitizer_tree() {
  ctest --preset asan -R "$window_test" >"$window_log" 2>&1 &
  local window=$! status=0
  # The build writes the lists of tests that CTest reads as it starts.
  for _ in $(seq 300); do grep -q 'Start' "$window_log" && break; sleep 0.1; done
  if ! nice -n 19 cmake --build --preset asan >"$asan_log" 2>&1; then
    wait "$window" || true
    return 1
  fi
  # One CTest at a time in a tree: they share its log files.
  wait "$window" || status=2
  nice -n 10 ctest --preset asan -E "$window_test" >"$tests_log" 2>&1 || status=2
  return "$status"
}

cmake --build --preset asan --target VELDOPEN VELDRAKE VELDFINI veld-run
# In a process group of its own, which a failure here ends.
set -m
sanitizer_tree &
asan_tree=$!
set +m
trap 'kill -- -"$asan_tree" 2>/dev/null || true' EXIT
nice -n 10 cmake --build --preset release
release_status=0
ctest --preset release || release_status=$?
windows_status=0
nice -n 10 ./scripts/test-windows.sh build build-windows || windows_status=2
asan_status=0
wait "$asan_tree" || asan_status=$?
if [ "$asan_status" -eq 1 ]; then
  cat "$asan_log"
  echo "the sanitizer build failed" >&2
  exit 1
fi
cat "$window_log" "$tests_log"
[ "$release_status" -eq 0 ] || exit "$release_status"
[ "$windows_status" -eq 0 ] || exit "$windows_status"
exit "$asan_status"
