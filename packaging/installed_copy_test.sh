#!/bin/sh
# Installs the build into a scratch prefix and plays the installed copy from
# an unrelated working directory (installed_copy_checks.sh).
#   installed_copy_test.sh CMAKE BUILD_DIR APP_ID
set -eu
cmake=$1
build=$2
app_id=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/veld-install-XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "installed copy: $*" >&2; exit 1; }
. "$here/installed_copy_checks.sh"

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || fail "install failed"
for f in bin/VELDOPEN bin/VELDRAKE bin/VELDFINI bin/veld-run share/veldrake/VELDRAKE.DAT \
    share/veldrake/VELDRAKE.BGM share/veldrake/VELDRAKE.CFG \
    share/icons/hicolor/48x48/apps/veldrake.png share/icons/hicolor/128x128/apps/veldrake.png \
    share/man/man6/VELDOPEN.6.gz share/man/man6/veld-run.6.gz share/doc/veldrake/LICENSE \
    share/doc/veldrake/docs/guide-en.png; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
check_shipped_data "$build" "$prefix/share/veldrake"
check_desktop_files "$prefix/share" "$app_id" "$prefix/bin" "$work"
# The manual: man finds every program's page under the prefix.
if command -v man >/dev/null; then
  for page in VELDOPEN VELDRAKE VELDFINI veld-run; do
    MANPATH="$prefix/share/man" man -w "$page" >/dev/null 2>&1 || fail "man finds no page for $page"
  done
fi
# The package's layout is left out of a plain install.
[ ! -e "$prefix/games" ] && [ ! -e "$prefix/share/games" ] || fail "the package's layout was installed too"

play_installed_copy "$prefix/bin" "$prefix/share/veldrake" "$work"
echo "installed copy: ok"
