#!/usr/bin/env bash
# The window programs under signals and Esc, under a virtual X display
# (Xvfb) with SDL's dummy sound driver: SIGHUP during --record still writes
# the demo, which plays back headless; SIGTERM during --playdemo removes its
# scratch folder; Esc in a long --timedemo prints the figures so far and
# exits non-zero.
#   demo_window_faults_test.sh GAME_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
game=$(realpath "$1")
here=$(dirname "$0")
. "$here/virtual_display.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir "$work/tmp"
export TMPDIR=$work/tmp
fails=0
fail() {
  echo "FAIL: $*"
  fails=$((fails + 1))
}

# Starts a window program in the background; its pid in $program.
start() {
  "$game/$1" "${@:2}" >"$work/out.txt" 2>"$work/err.txt" &
  program=$!
  wait_window
  [ -n "$window" ] || fail "no window for $*: $(cat "$work/err.txt")"
}

# Ends the program started; its status in $status.
finish() {
  wait "$program"
  status=$?
  program=""
}

demo=$work/hup.dem
start VELDOPEN --record "$demo"
sleep 1
kill -HUP "$program"
finish
[ "$status" -eq 129 ] || fail "--record: SIGHUP gave status $status: $(cat "$work/err.txt")"
if [ -f "$demo" ]; then
  tail -1 "$demo" | grep -q '^end closed ' || fail "--record: SIGHUP: no end line"
  "$game/veld-run" --dir "$game" --playdemo "$demo" 2>"$work/play.txt" ||
    fail "--record: SIGHUP: the demo does not play back headless: $(cat "$work/play.txt")"
else
  fail "--record: SIGHUP lost the demo: $(cat "$work/err.txt")"
fi

start VELDOPEN --playdemo "$demo"
[ -n "$(ls "$TMPDIR")" ] || fail "--playdemo: no scratch folder"
kill -TERM "$program"
finish
[ "$status" -eq 143 ] || fail "--playdemo: SIGTERM gave status $status"
[ -z "$(ls "$TMPDIR")" ] || fail "--playdemo: SIGTERM left $(ls "$TMPDIR")"

# An hour of the title, as fast as the window can play it: longer than the
# time it takes to press Esc.
"$game/veld-run" --dir "$game" --until 3600 --record "$work/hour.dem" VELDOPEN 2>/dev/null ||
  fail "no hour of the title recorded"
start VELDOPEN --timedemo "$work/hour.dem"
xdotool key --window "$window" Escape 2>/dev/null || true
finish
[ "$status" -eq 1 ] || fail "--timedemo: Esc gave status $status"
grep -q ' frames, ' "$work/out.txt" || fail "--timedemo: Esc gave no figures: $(cat "$work/out.txt")"
grep -q 'stopped at .* of 3600.00 machine s' "$work/err.txt" ||
  fail "--timedemo: Esc did not say where it stopped: $(cat "$work/err.txt")"

[ "$fails" -eq 0 ] && echo PASS
exit $((fails > 0))
