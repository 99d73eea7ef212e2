#!/usr/bin/env bash
# veld-run.exe plays each committed demo, recorded on Linux, to its end with
# every screen checksum equal, then times the longest one.
#   demos_test.sh WINE VELD_RUN_EXE DEMO_DIR
set -euo pipefail
wine="$1" run="$2" demos="$3"
for demo in "$demos"/*.dem; do
  "$wine" "$run" --playdemo "$demo" >/dev/null
  echo "played $(basename "$demo")"
done
"$wine" "$run" --timedemo "$demos/ending.dem"
