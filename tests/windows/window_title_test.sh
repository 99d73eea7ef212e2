#!/usr/bin/env bash
# VELDOPEN.exe under Wine, in a window on a virtual X display, shows the
# title as veld-run.exe draws it: the window is the 640 x 400 picture
# doubled, and the rows above and below the turning panels are the same
# pixels as veld-run's picture of the title.
#   window_title_test.sh WINE GAME_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwd or netpbm is missing.
set -euo pipefail
wine=$1
game=$2
here=$(dirname "$0")
window_tools="xwd xwdtopnm pngtopnm pamscale pamcut"
. "$here/../window/virtual_display.sh"
# Wine's session keeps the display it started with, so this test has a Wine
# folder of its own (WINEPREFIX), whose session ends with the test.
trap 'cleanup; "$(dirname "$wine")/wineserver64" -k 2>/dev/null || true' EXIT

copy_game "$game"
"$wine" "$work/game/veld-run.exe" --dir "$work/game" --lang ja --shot 3="$work/shot.png" \
  --until 3 VELDOPEN >/dev/null
pngtopnm "$work/shot.png" >"$work/shot.ppm"
"$wine" "$work/game/VELDOPEN.exe" --lang ja >"$work/out.txt" 2>"$work/err.txt" &
program=$!
wait_window
[ -n "$window" ] || { echo "FAIL: no window: $(cat "$work/err.txt")"; exit 1; }

# The rows of the picture that hold only the title's still text.
still_rows() {
  pamcut -top 0 -height 120 "$1"
  pamcut -top 250 -height 150 "$1"
}
for _ in $(seq 10); do
  sleep 1
  xwd -id "$window" -silent | xwdtopnm >"$work/window.ppm" 2>/dev/null
  pamscale -reduce 2 "$work/window.ppm" >"$work/picture.ppm" 2>/dev/null
  if cmp -s <(still_rows "$work/picture.ppm") <(still_rows "$work/shot.ppm"); then
    echo "the window shows veld-run's title"
    exit 0
  fi
done
echo "FAIL: the window's title differs from veld-run's ($(head -c 20 "$work/window.ppm" | sed -n 2p))"
exit 1
