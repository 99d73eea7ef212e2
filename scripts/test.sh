#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the tests: once
# optimised, then again with address and undefined-behaviour sanitizers (the
# whole games, the soak and the replays included). The sanitizer tree builds
# while the optimised tests run, at a lower priority than they (some of them
# wait on real clocks): first the programs of its window test, which then
# starts at once (it too waits on a real clock most of its time), then the
# rest. A failed build shows its output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
cmake --preset asan
asan_log=build-asan/build.log
window_log=build-asan/window-test.log
window_test='^window\.demo$'

sanitizer_tree() {
  nice -n 10 cmake --build --preset asan --target VELDOPEN VELDRAKE VELDFINI veld-run \
    >"$asan_log" 2>&1 || return 1
  ctest --preset asan -R "$window_test" >"$window_log" 2>&1 &
  local window=$!
  # The rest of the build writes the test lists CTest reads: it waits until
  # that CTest has read them.
  for _ in $(seq 300); do grep -q 'Start' "$window_log" && break; sleep 0.1; done
  if ! nice -n 10 cmake --build --preset asan >>"$asan_log" 2>&1; then
    wait "$window" || true
    return 1
  fi
  wait "$window" || return 2
}

sanitizer_tree &
asan_tree=$!
release_status=0
ctest --preset release || release_status=$?
asan_status=0
wait "$asan_tree" || asan_status=$?
if [ "$asan_status" -eq 1 ]; then
  cat "$asan_log"
  echo "the sanitizer build failed" >&2
  exit 1
fi
cat "$window_log"
[ "$release_status" -eq 0 ] || exit "$release_status"
[ "$asan_status" -eq 0 ] || exit "$asan_status"
ctest --preset asan -E "$window_test"
