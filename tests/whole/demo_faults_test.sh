#!/usr/bin/env bash
# veld-run under faults: a signal during --record still writes the demo, which
# plays back; a signal during --playdemo removes its scratch folder; a folder
# left by a killed playback is removed by the next one and a live player's is
# kept; an output that cannot be written says why and leaves the old file as
# it was.
#   demo_faults_test.sh GAME_DIR
set -uo pipefail
game=$(realpath "$1")
run=$game/veld-run
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Job control: background runs then take SIGINT, as a run in a terminal does.
set -m
fails=0
fail() {
  echo "FAIL: $*"
  fails=$((fails + 1))
}
mkdir "$work/tmp"
export TMPDIR=$work/tmp
cd "$work"

# Starts veld-run in the background; its pid in $pid.
start() {
  "$run" --dir "$game" "$@" 2>>"$work/err.txt" &
  pid=$!
  pids+=("$pid")
}

# Waits for a path to exist (up to 10 s).
await() {
  for _ in $(seq 100); do
    compgen -G "$1" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# --- A signal during --record ----------------------------------------------
declare -A number=([TERM]=15 [HUP]=1 [INT]=2)
for signal in TERM HUP INT; do
  demo=$work/$signal.dem
  start --realtime --key '1= ' --record "$demo" VELDOPEN
  sleep 1.5
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq $((128 + number[$signal])) ] || fail "--record: SIG$signal gave status $status"
  if [ -f "$demo" ]; then
    tail -1 "$demo" | grep -q '^end closed ' || fail "--record: SIG$signal: no end line"
    "$run" --dir "$game" --playdemo "$demo" 2>"$work/play.txt" ||
      fail "--record: SIG$signal: the demo does not play back: $(cat "$work/play.txt")"
  else
    fail "--record: SIG$signal lost the demo"
  fi
  compgen -G "$demo.~*" >/dev/null && fail "--record: SIG$signal left a temporary file"
done

# --- A signal during --playdemo --------------------------------------------
for signal in TERM HUP INT; do
  start --realtime --playdemo "$work/TERM.dem"
  await "$TMPDIR/veld-demo-*/playing.~lock" || fail "--playdemo: no scratch folder"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq $((128 + number[$signal])) ] || fail "--playdemo: SIG$signal gave status $status"
  compgen -G "$TMPDIR/veld-demo-*" >/dev/null && fail "--playdemo: SIG$signal left $(ls "$TMPDIR")"
done

# --- Scratch folders: the stale one goes, the live one stays --------------
start --realtime --playdemo "$work/TERM.dem"
killed=$pid
await "$TMPDIR/veld-demo-*/playing.~lock" || fail "no scratch folder to leave"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
stale=$(ls "$TMPDIR")
for f in VELDOPEN VELDRAKE VELDFINI veld-run; do
  [ -e "$TMPDIR/$stale/$f" ] && fail "the scratch folder holds a copy of $f"
done
start --realtime --playdemo "$work/TERM.dem"
live=$pid
for _ in $(seq 100); do [ "$(ls "$TMPDIR" | wc -l)" -ge 1 ] && [ ! -d "$TMPDIR/$stale" ] && break; sleep 0.1; done
[ -d "$TMPDIR/$stale" ] && fail "the folder of a killed playback was not removed"
mine=$(ls "$TMPDIR")
"$run" --dir "$game" --playdemo "$work/TERM.dem" 2>"$work/play.txt" ||
  fail "a playback beside a live one: $(cat "$work/play.txt")"
[ -d "$TMPDIR/$mine" ] || fail "a live player's folder was removed"
kill -TERM "$live"
wait "$live"
[ -z "$(ls "$TMPDIR")" ] || fail "scratch folders left: $(ls "$TMPDIR")"

# --- Outputs that cannot be written ----------------------------------------
# A full disk for one file, and a place where no file can be made. Root
# writes to a full device of this test's own: an output that renamed a file
# over its target would otherwise replace the machine's /dev/full.
full=/dev/full
if [ "$(id -u)" -eq 0 ] && mknod -m 666 "$work/full" c 1 7 2>/dev/null; then
  # A folder mounted nodev opens no device.
  if (echo >"$work/full") 2>&1 | grep -q 'No space left'; then full=$work/full; fi
fi
for target in "$full" /sys/veld-out; do
  for output in --text --wav --shot --record; do
    value=$target
    [ "$output" = --shot ] && value="0.5=$target"
    "$run" --dir "$game" --until 1 "$output" "$value" VELDOPEN 2>"$work/out.txt"
    status=$?
    [ "$status" -eq 1 ] || fail "$output $target: status $status"
    grep -Eq "cannot (write|record into) (the demo )?$target: .+" "$work/out.txt" ||
      fail "$output $target: no reason given: $(cat "$work/out.txt")"
  done
  [ "$target" = /sys/veld-out ] || [ -c "$target" ] || fail "$target was replaced by a file"
done
# A disk that fills while the file is written (the file size limit): the
# old file stays as it was and nothing is left beside it.
mkdir "$work/out"
for output in --text --wav --shot --record; do
  old=$work/out/old$output
  echo "the old file" >"$old"
  value=$old
  [ "$output" = --shot ] && value="0.5=$old"
  (
    trap '' XFSZ
    ulimit -f 1
    exec "$run" --dir "$game" --until 2 "$output" "$value" VELDOPEN 2>"$work/out.txt"
  )
  status=$?
  [ "$status" -eq 1 ] || fail "$output into a full disk: status $status"
  grep -q "File too large" "$work/out.txt" || fail "$output into a full disk: $(cat "$work/out.txt")"
  [ "$(cat "$old")" = "the old file" ] || fail "$output into a full disk changed the old file"
done
[ "$(ls "$work/out" | wc -l)" -eq 4 ] || fail "files left beside the outputs: $(ls "$work/out")"

[ "$fails" -eq 0 ] && echo PASS
exit $((fails > 0))
