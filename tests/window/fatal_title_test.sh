#!/usr/bin/env bash
# After a fatal error the window keeps showing the last screen, and its title
# says what went wrong and that a key closes it. VELDOPEN plays in a game
# directory without VELDRAKE.BGM, so the game stops as it starts, on SPACE.
# VELD_LANG names no language: it is passed over with a warning and the
# English locale speaks.
#   fatal_title_test.sh GAME_DIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
game=$1
here=$(dirname "$0")
. "$here/virtual_display.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}

copy_game "$game"
rm "$work/game/VELDRAKE.BGM"
"${window_env[@]}" VELD_LANG=fr LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 \
  "$work/game/VELDOPEN" >/dev/null 2>"$work/err.txt" &
program=$!
wait_window
[ -n "$window" ] || fail "no window: $(cat "$work/err.txt")"
xdotool key --window "$window" space

want="VELDRAKE — VELDRAKE.BGM: The file does not exist (ERR=53) — press a key to close"
title=""
for _ in $(seq 100); do
  title=$(xdotool getwindowname "$window" 2>/dev/null || true)
  [ "$title" = "$want" ] && break
  sleep 0.1
done
[ "$title" = "$want" ] || fail "the window's title is '$title', not '$want'"
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "VELDOPEN did not wait for a key: $(cat "$work/err.txt")"

# The window closes as the key goes down, before xdotool sends its release.
xdotool key --window "$window" space 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then fail "a key did not close the window"; fi
status=0
wait "$program" || status=$?
program=""
[ "$status" -eq 1 ] || fail "VELDOPEN ended with status $status, not 1: $(cat "$work/err.txt")"
warning="VELDOPEN: VELD_LANG=fr is no language (ja or en): the locale decides"
[ "$(head -1 "$work/err.txt")" = "$warning" ] || fail "no warning of VELD_LANG: $(cat "$work/err.txt")"
grep -qx "VELDRAKE.BGM: The file does not exist (ERR=53)" "$work/err.txt" ||
  fail "standard error does not name the file: $(cat "$work/err.txt")"
echo "PASS"
