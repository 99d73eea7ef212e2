#!/usr/bin/env bash
# Measures the window programs' idle CPU: the process's own CPU time (user +
# system) over a stretch of seconds, in a virtual X display with software
# rendering and whatever sound the machine has (none in a virtual machine).
#
#   scripts/measure-idle-cpu.sh [STATE...]
#
# STATE: title, title43 (the 4:3 picture), titlefull and title43full (the
# same full screen on the 1920 x 1080 display), pause, settings, continue (the
# continue question: the player stands still until the enemies have killed
# him, which takes a minute or two) and ending (the ending's last wait, after
# its music). The last two are slow and not measured by default.
#
# Needs Xvfb and xdotool, and imagemagick for the continue question (Debian:
# apt-get install xvfb xdotool imagemagick). Runs a copy of
# the game directory (GAME_DIR, default build/game) in a temporary folder, so
# the configuration there is untouched.
# SECONDS_MEASURED (10) and SETTLE (3) change the timing; SHOT_DIR keeps a
# picture of each measured state there (needs imagemagick's import).
set -euo pipefail
cd "$(dirname "$0")/.."

measured=${SECONDS_MEASURED:-10}
settle=${SETTLE:-3}
states=("$@")
[ ${#states[@]} -eq 0 ] && states=(title pause settings)

game=${GAME_DIR:-build/game}
if [ ! -x "$game/VELDOPEN" ]; then
  echo "build first: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi

# The window tests' virtual display, on a 1920 x 1080 screen; the sound is
# whatever the machine has, not the tests' dummy driver.
window_screen=1920x1080
. tests/window/virtual_display.sh
unset SDL_AUDIODRIVER

# Clock ticks of user + system time the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Red pixels where the continue question's first line stands (row 12 from
# column 30, at the window's scale 2 on the virtual display).
question_pixels() {
  import -window "$1" png:- | convert - -crop 640x32+464+352 +repage -fill black +opaque '#FF0000' \
    -fill white -opaque '#FF0000' -format '%[fx:round(mean*w*h)]' info:
}

# Any key ends the game-over wait, which comes first; keys sent while the
# player dies are discarded by the game.
wait_for_question() {
  for _ in $(seq 120); do
    [ "$(question_pixels "$1")" -gt 200 ] && return 0
    xdotool key --window "$1" x
    sleep 5
  done
  echo "the continue question did not come within 10 minutes" >&2
  return 1
}

# Starts PROGRAM in a fresh copy of the game directory with the configuration CFG.
start() {
  rm -rf "$work/game" && cp -r "$game" "$work/game"
  printf '%b' "$2" >"$work/game/VELDRAKE.CFG"
  "$work/game/$1" >"$work/stdout" 2>"$work/stderr" &
  program=$!
}

# Starts PROGRAM with the configuration CFG, sends KEYS (@continue: waits for
# the continue question), waits, measures.
measure() {
  local name=$1 exe=$2 cfg=$3
  shift 3
  start "$exe" "$cfg"
  sleep "$settle"
  local window
  window=$(xdotool search --sync --limit 1 --name VELDRAKE)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  for key in "$@"; do
    if [ "$key" = @continue ]; then
      wait_for_question "$window"
    else
      xdotool key --window "$window" "$key"
    fi
    sleep 1
  done
  [ -n "${SHOT_DIR:-}" ] && import -window root "$SHOT_DIR/idle-$name.png"
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$program")
  sleep "$measured"
  after=$(cpu_ticks "$program")
  kill "$program" && wait "$program" 2>/dev/null || true
  program=""
  report "$name" $((after - before)) "$measured"
  show_stderr "$exe"
}

# NAME, clock ticks used, over seconds.
report() {
  awk -v n="$1" -v d="$2" -v hz="$(getconf CLK_TCK)" -v s="$3" \
    'BEGIN { printf "%-9s %5.1f %% of one core over %g s\n", n, 100 * d / hz / s, s }'
}

show_stderr() {
  if [ -s "$work/stderr" ]; then
    echo "  standard error of $1:"
    sed 's/^/    /' "$work/stderr"
  fi
}

# The ending's last wait lasts five seconds and ends with the farewell line
# on standard output; the four seconds before that line are measured. The
# music before it takes a few minutes.
measure_ending() {
  start VELDFINI '13\r\n0\r\n4\r\n1\r\n'
  local samples=$work/samples
  : >"$samples"
  while kill -0 "$program" 2>/dev/null && [ ! -s "$work/stdout" ]; do
    echo "$(date +%s.%N) $(cpu_ticks "$program")" >>"$samples"
    sleep 0.1
  done
  local end
  end=$(date +%s.%N)
  kill "$program" && wait "$program" 2>/dev/null || true
  program=""
  if [ ! -s "$work/stdout" ]; then
    echo "ending    ended without its farewell line" >&2
    show_stderr VELDFINI
    return 1
  fi
  # The first sample from 4.4 s before the line and the last until 0.4 s before.
  read -r ticks seconds < <(awk -v end="$end" '
    $1 >= end - 4.4 && !first { t0 = $1; c0 = $2; first = 1 }
    $1 <= end - 0.4 { t1 = $1; c1 = $2 }
    END { print c1 - c0, t1 - t0 }' "$samples")
  report ending "$ticks" "$seconds"
  show_stderr VELDFINI
}

for state in "${states[@]}"; do
  case $state in
    title) measure title VELDOPEN '13\r\n0\r\n4\r\n0\r\n' ;;
    # F10: the 4:3 picture, smoothed down from a whole multiple.
    title43) measure title43 VELDOPEN '13\r\n0\r\n4\r\n0\r\n' F10 ;;
    titlefull) measure titlefull VELDOPEN '13\r\n0\r\n4\r\n0\r\n' F11 ;;
    title43full) measure title43full VELDOPEN '13\r\n0\r\n4\r\n0\r\n' F11 F10 ;;
    # Flag 2 is what the title writes on SPACE: the game starts at once.
    pause) measure pause VELDRAKE '13\r\n0\r\n4\r\n2\r\n' p ;;
    settings) measure settings VELDRAKE '13\r\n0\r\n4\r\n2\r\n' s ;;
    continue) measure continue VELDRAKE '13\r\n0\r\n4\r\n2\r\n' @continue ;;
    ending) measure_ending ;;
    *) echo "unknown state $state (title, title43, titlefull, title43full, pause, settings, continue, ending)" >&2; exit 1 ;;
  esac
done
