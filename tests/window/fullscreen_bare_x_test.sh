#!/usr/bin/env bash
# Full screen on an X server that no window manager runs: F11 must fill the
# screen with the whole picture, not draw the screen's picture into the
# window's old size, and a second F11 must give the window back its place.
#   fullscreen_bare_x_test.sh GAME_DIR
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xwd, xwdtopnm or python3
# is missing.
set -euo pipefail
game=$1
here=$(dirname "$0")
window_tools="xwininfo xwd xwdtopnm python3"
window_screen=1920x1080
. "$here/virtual_display.sh"

copy_game "$game"
"${window_env[@]}" "$work/game/VELDOPEN" >"$work/out.txt" 2>"$work/err.txt" &
program=$!
wait_window
[ -n "$window" ] || { echo "FAIL: no window: $(cat "$work/err.txt")"; exit 1; }
sleep 0.5

# Prints X,Y WIDTHxHEIGHT as the X server has the window.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x "," y " " w "x" h}'
}
# Waits up to two seconds for the window to stand at $1.
expect_geometry() {
  local now=""
  for _ in $(seq 20); do
    now=$(geometry)
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  echo "FAIL: $2: the window is at $now, not $1"
  exit 1
}

windowed=$(geometry)
xdotool key --window "$window" F11
expect_geometry "0,0 1920x1080" "full screen"
sleep 1
# The title's white text is centred in the picture, and so on the screen.
xwd -root -silent | xwdtopnm >"$work/full.ppm" 2>/dev/null
python3 "$here/white_text_centre.py" "$work/full.ppm" 960 540
xdotool key --window "$window" F11
expect_geometry "$windowed" "back in a window"
echo "full screen fills the screen and gives the window back at $windowed"
