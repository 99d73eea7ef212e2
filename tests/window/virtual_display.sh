# Sourced by the window tests: starts a virtual X display (Xvfb) and points
# the programs at it, with SDL's dummy sound driver, so no display or sound
# card is needed. Leaves $work (a scratch folder), $window_env (the command
# prefix the window programs run under) and wait_window; $program, when
# set, is a program to stop at the end. Exits 77 (skipped) when Xvfb,
# xdotool or a tool the test names in $window_tools is missing. The screen
# is 1280 x 1024 unless $window_screen names another WIDTHxHEIGHT.
#   [window_tools="TOOL..."] [window_screen=WxH] . virtual_display.sh
for tool in Xvfb xdotool ${window_tools:-}; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: needs $tool (scripts/install-deps.sh --tests installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
# Xvfb takes a free display number itself and writes it once it accepts
# connections, so two of these tests (the two build trees') can start at once.
Xvfb -displayfd 3 -screen 0 "${window_screen:-1280x1024}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# In the sanitizer build the window's system libraries (D-Bus, the X and GL
# drivers) leak a little at exit; the programs' own code is leak-checked by
# the headless tests.
window_env=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The window, once shown, in $window (empty when none came): the host may
# make its window twice while it picks a renderer.
window=""
wait_window() {
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name VELDRAKE 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 0.5
}

# A game directory in $work/game: the build's programs and data files with
# the first settings.
#   copy_game GAME_DIR
copy_game() {
  mkdir "$work/game"
  for f in "$1"/*; do
    case "$(basename "$f")" in *.PNG | *.png | *.wav | VELDRAKE.CFG) ;; *) if [ -f "$f" ]; then cp "$f" "$work/game/"; fi ;; esac
  done
  printf '13\r\n0\r\n4\r\n0\r\n' >"$work/game/VELDRAKE.CFG"
}
