#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for a while, at most four at a
# time, each from a scratch copy of its committed corpus, then merges into
# tests/fuzz/corpus/ only the inputs that reach new code edges, so the
# corpora stay small. A finding is left in build-fuzz/findings/ and makes the
# script fail.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Needs the fuzz build: cmake --preset fuzz && cmake --build --preset fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
bin=build-fuzz/tests/fuzz
scratch=build-fuzz/fuzz-runs
findings=build-fuzz/findings
mkdir -p "$scratch" "$findings"

fuzz_one() {
  local t=$1 extra=()
  [ -f "tests/fuzz/${t//-/_}.dict" ] && extra+=("-dict=tests/fuzz/${t//-/_}.dict")
  rm -rf "${scratch:?}/$t" && cp -r "tests/fuzz/corpus/$t" "$scratch/$t"
  "$bin/veld-fuzz-$t" "$scratch/$t" "${extra[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    >"$scratch/$t.log" 2>&1
}

status=0
running=0
for t in "${targets[@]}"; do
  [ -x "$bin/veld-fuzz-$t" ] || { echo "no fuzz target $t (is the fuzz build done?)" >&2; exit 2; }
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge 4 ]; then wait -n || status=1; running=$((running - 1)); fi
done
while [ "$running" -gt 0 ]; do wait -n || status=1; running=$((running - 1)); done

for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$scratch/$t.log")
  "$bin/veld-fuzz-$t" -merge=1 -use_counters=0 "tests/fuzz/corpus/$t" "$scratch/$t" \
    >"$scratch/$t.merge.log" 2>&1
  added=$(sed -n 's/^MERGE-OUTER: \([0-9]*\) new files.*/\1/p' "$scratch/$t.merge.log")
  echo "$t: ${runs:-?} runs, ${added:-0} inputs added to the corpus"
done
if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
  echo "findings (replay one with $bin/veld-fuzz-replay-TARGET FILE):" >&2
  ls "$findings" >&2
  exit 1
fi
