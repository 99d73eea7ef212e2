#!/usr/bin/env bash
# A demo recorded in the window host plays back exactly in the headless one.
# Under a virtual X display (Xvfb) with SDL's dummy sound driver, so no sound
# card is needed, VELDOPEN --record is played with keys sent by xdotool: a
# few seconds of the title, the game with its music, the settings dialog (to
# the fastest speed, where the creatures soon kill a player who stands
# still), the death and "y" to play on, a walk, back to the title and the
# farewell. Then veld-run plays the demo back headless and
# must find every screen checksum equal; the window plays it too, fast
# (--timedemo), and at its own pace until Esc ends it. The window's class
# is APP_ID, the desktop entry's name.
#   demo_window_test.sh GAME_DIR APP_ID
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail
game=$1
app_id=$2
here=$(dirname "$0")
window_tools=python3
. "$here/virtual_display.sh"
# The demo is recorded in Japanese, whatever the machine's locale.
unset VELD_LANG LANGUAGE LC_ALL LC_MESSAGES
export LANG=C

# A failed run keeps its demo for a look.
fail() {
  echo "FAIL: $*"
  if [ -f "$work/window.dem" ]; then
    cp "$work/window.dem" "${TMPDIR:-/tmp}/veld-window-test.dem"
    echo "the demo is kept as ${TMPDIR:-/tmp}/veld-window-test.dem"
  fi
  exit 1
}

copy_game "$game"

"${window_env[@]}" "$work/game/VELDOPEN" --record "$work/window.dem" >"$work/out.txt" 2>"$work/err.txt" &
program=$!
wait_window
[ -n "$window" ] || fail "no window: $(cat "$work/err.txt")"
xdotool search --all --class --classname "^${app_id//./\\.}\$" | grep -qx "$window" ||
  fail "the window's class is not $app_id"

# key SECONDS_AFTER KEY...
key() {
  local wait=$1
  shift
  for k in "$@"; do xdotool key --window "$window" "$k" 2>/dev/null || true; sleep 0.3; done
  sleep "$wait"
}
key 3                       # the title spins
key 3 space                 # floor 1, its tune playing
key 1 s 1 1 0               # settings: wireframe, one-press, speed 0
# The dialog's pages stand where the question will (a busy machine may
# close it late): wander only once it has gone.
shown() {
  rm -f "$work"/game/VELD*.PNG
  key 0.3 F12
  local shot
  shot=$(ls "$work"/game/VELD*.PNG 2>/dev/null | head -1 || true)
  [ -n "$shot" ] && python3 "$here/question_shown.py" "$shot"
}
for _ in $(seq 30); do shown || break; done
# Wandering until the enemies win: one press of 8 walks until the next key,
# one of 6 turns, so the player goes about the maze and meets them sooner
# than standing still would (the clock, and so the maze, is the real one).
# The window's own screenshot key (F12, no key of the programs) shows when
# the continue question has come; the next 8 or 6 ends the game-over wait
# before it.
question=""
walk=8
for _ in $(seq 300); do
  if shown; then
    question=yes
    break
  fi
  key 1 "$walk"
  if [ "$walk" = 8 ]; then walk=6; else walk=8; fi
done
[ -n "$question" ] || fail "the continue question never came"
rm -f "$work"/game/VELD*.PNG
# The question stands through a whole machine second before the answer, so
# the demo's checksum of that second shows it however soon it was seen.
sleep 2
key 2 y                     # play on where the player fell
key 1 8 5 6 5 4 space       # walk, stop, turn, fire
# e quits to the title and there ends with the farewell; at a question it
# answers (the creatures may have won again), so it goes on until the end.
for _ in $(seq 8); do
  kill -0 "$program" 2>/dev/null || break
  key 2.5 e
done
if kill -0 "$program" 2>/dev/null; then fail "VELDOPEN is still running"; fi
wait "$program" || fail "VELDOPEN failed: $(cat "$work/err.txt")"
program=""
grep -q "demo saved" "$work/err.txt" || fail "no demo saved: $(cat "$work/err.txt")"

demo=$work/window.dem
sums=$(grep -c '^screen ' "$demo")
echo "recorded $sums seconds, $(wc -c <"$demo") bytes"
[ "$sums" -ge 15 ] || fail "only $sums seconds recorded"
grep -q '^key y$' "$demo" || fail "no y in the demo"

# Headless, with every checksum compared, to the farewell.
cp "$work/game/VELDRAKE.CFG" "$work/settings.before"
"$game/veld-run" --dir "$work/game" --playdemo "$demo" --text "$work/played.txt" 2>"$work/run.txt" ||
  fail "headless playback: $(cat "$work/run.txt")"
grep -q 'おつかれさまでした' "$work/played.txt" || fail "no farewell in the playback"
cmp -s "$work/game/VELDRAKE.CFG" "$work/settings.before" || fail "the playback wrote VELDRAKE.CFG"

# The demo went through a death: in the last checked second before one of
# the y keys the continue question stood on the screen.
asked=""
for second in $(awk '/^screen /{s=$2} /^key y$/{print s}' "$demo" | uniq); do
  "$game/veld-run" --dir "$work/game" --playdemo "$demo" --until "$second" --text "$work/asked.txt" \
    2>/dev/null || fail "headless playback to ${second} s"
  if grep -q 'ＣＯＮＴＩＮＵＥ' "$work/asked.txt"; then asked=$second; break; fi
done
[ -n "$asked" ] || fail "the player never died: no continue question before a y; the demo's events:
$(grep -E '^(key|held|run|timer|end) ' "$demo" | tail -40)"
echo "continue question at ${asked} s"

# The window plays it too: as fast as it can, checked to the end ...
"${window_env[@]}" "$work/game/VELDRAKE" --timedemo "$demo" >"$work/timed.txt" 2>"$work/timed.err" ||
  fail "window timedemo: $(cat "$work/timed.err")"
grep -q ' frames, ' "$work/timed.txt" || fail "no timing: $(cat "$work/timed.txt")"
echo "window --timedemo: $(grep ' frames, ' "$work/timed.txt")"

# ... and at its own pace, until Esc.
"${window_env[@]}" "$work/game/VELDOPEN" --playdemo "$demo" >/dev/null 2>"$work/paced.err" &
program=$!
wait_window
[ -n "$window" ] || fail "no window for the playback: $(cat "$work/paced.err")"
key 2 space 8           # ignored: the demo plays on
key 1 Escape
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "Esc did not end the playback"
wait "$program" || fail "window playback: $(cat "$work/paced.err")"
program=""
echo "PASS"
