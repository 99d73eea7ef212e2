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
for tool in Xvfb xdotool xwininfo xwd xwdtopnm python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: needs $tool (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(cat "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

mkdir "$work/game"
for f in "$game"/VELD*; do [ -f "$f" ] && cp "$f" "$work/game/"; done
rm -f "$work"/game/*.PNG
printf '13\r\n0\r\n4\r\n0\r\n' >"$work/game/VELDRAKE.CFG"
"$work/game/VELDOPEN" >"$work/out.txt" 2>"$work/err.txt" &
program=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name VELDRAKE 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window: $(cat "$work/err.txt")"; exit 1; }
sleep 1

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
