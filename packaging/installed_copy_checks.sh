# The checks an installed copy must pass, however it was installed (sourced
# by installed_copy_test.sh and deb_package_test.sh, which define fail).
#   check_shipped_data BUILD_DIR SHIPPED
#   check_desktop_files SHARE ID BIN WORK
#   play_installed_copy BIN SHIPPED WORK
crlf=$(printf '\r')

# Every data file of the build's game directory is shipped unchanged, with
# the first settings rather than the developer's.
check_shipped_data() {
  for f in "$1"/game/VELD*.*; do
    name=$(basename "$f")
    case "$name" in VELDRAKE.CFG* | *.PNG | *.png | *.part | *.~*) continue ;; esac
    cmp -s "$f" "$2/$name" || fail "$name not shipped"
  done
  [ "$(cat "$2/VELDRAKE.CFG")" = "$(printf '13%s\n0%s\n4%s\n0%s' "$crlf" "$crlf" "$crlf" "$crlf")" ] ||
    fail "the shipped settings are not 13, 0, 4, 0"
}

# The desktop entry and the store listing in SHARE (PREFIX/share), both named
# ID: the entry starts VELDOPEN in BIN, in either language from its actions,
# and names the window's class ID; the listing launches the entry. Both must
# pass their validators, where they are here.
check_desktop_files() {
  entry=$1/applications/$2.desktop
  listing=$1/metainfo/$2.metainfo.xml
  [ -f "$entry" ] || fail "no desktop entry $2.desktop"
  [ -f "$listing" ] || fail "no store listing $2.metainfo.xml"
  for line in "Exec=$3/VELDOPEN" "Exec=$3/VELDOPEN --lang en" "Exec=$3/VELDOPEN --lang ja" \
      "StartupWMClass=$2"; do
    grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
  fi
  if command -v appstreamcli >/dev/null; then
    # validate-tree looks in ROOT/usr/share, and there finds the entry the
    # listing launches.
    mkdir "$4/tree"
    ln -s "$(dirname "$1")" "$4/tree/usr"
    appstreamcli validate-tree --pedantic --strict --no-net "$4/tree" ||
      fail "the store listing is not valid (above)"
  else
    echo "appstreamcli not here: the store listing is not validated"
  fi
}

# Plays the programs in BIN from an unrelated working directory, with a
# scratch home in WORK: the settings changed in the first run are there in
# the second, which reaches the first floor; each user's game directory is
# seeded from the shipped files (again for a file that went missing); and
# the shipped files are never written.
play_installed_copy() {
  bin=$1
  shipped=$2
  work=$3
  chmod -R a-w "$shipped"  # a system-wide copy: no user may write it
  (cd "$shipped" && sha256sum * >"$work/shipped.sums")
  mkdir -p "$work/elsewhere" "$work/home"
  cd "$work/elsewhere"

  # veld-run --until T: the title, SPACE, then the settings dialog: paint (2),
  # hold-to-move (2), speed 3 (stored as 6).
  user=$work/home/.local/share/veldrake
  env -u XDG_DATA_HOME HOME="$work/home" "$bin/veld-run" --until 12 \
    --key 1=" " --key 6=s --key 7=2 --key 8=2 --key 9=3 VELDOPEN 2>>"$work/runs.log" ||
    fail "veld-run failed: $(cat "$work/runs.log")"
  settings=$(printf '1%s\n1%s\n6%s\n0%s' "$crlf" "$crlf" "$crlf" "$crlf")
  [ "$(cat "$user/VELDRAKE.CFG")" = "$settings" ] || fail "first run: settings not written to $user"
  [ -f "$user/VELDRAKE.DAT" ] && [ -f "$user/VELDRAKE.BGM" ] || fail "first run: game directory not seeded"

  # The second run only starts the game: the title and the game rewrite the
  # file with the settings they read.
  rm "$user/VELDRAKE.BGM"
  env -u XDG_DATA_HOME HOME="$work/home" "$bin/veld-run" --until 8 --key 1=" " \
    --text "$work/floor.txt" VELDOPEN 2>>"$work/runs.log" || fail "second run failed: $(cat "$work/runs.log")"
  [ "$(cat "$user/VELDRAKE.CFG")" = "$settings" ] || fail "second run: the settings were not kept"
  cmp -s "$user/VELDRAKE.BGM" "$shipped/VELDRAKE.BGM" || fail "second run: VELDRAKE.BGM not seeded again"
  grep -c 'start VELDRAKE' "$work/runs.log" | grep -qx 2 || fail "the game did not start twice: $(cat "$work/runs.log")"
  grep -q 'ＦＬＯＯＲ：１' "$work/floor.txt" || fail "second run: floor 1 not reached: $(cat "$work/floor.txt")"

  # XDG_DATA_HOME, when set, holds the game directory instead.
  HOME="$work/home" XDG_DATA_HOME="$work/data" "$bin/veld-run" --until 2 VELDOPEN 2>/dev/null ||
    fail "run with XDG_DATA_HOME failed"
  [ -f "$work/data/veldrake/VELDRAKE.CFG" ] || fail "XDG_DATA_HOME/veldrake not seeded"

  # The window program too, on SDL's dummy video driver: it starts, seeds its
  # folder and keeps running until it is stopped.
  status=0
  HOME="$work/home" XDG_DATA_HOME="$work/window" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -s INT 2 "$bin/VELDOPEN" >/dev/null 2>"$work/window.log" || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || fail "VELDOPEN failed: $(cat "$work/window.log")"
  [ -f "$work/window/veldrake/VELDRAKE.DAT" ] || fail "VELDOPEN did not seed its game directory"

  (cd "$shipped" && sha256sum -c --quiet "$work/shipped.sums") || fail "the shipped files changed"
  [ "$(ls "$shipped" | wc -l)" -eq "$(wc -l <"$work/shipped.sums")" ] || fail "files appeared among the shipped ones"
  chmod -R u+w "$shipped"
}
