#!/bin/sh
# Builds the Debian package from the build, unpacks it into a scratch root
# (dpkg -x, so the machine itself is never changed), checks what it holds
# and plays the unpacked copy from an unrelated working directory, as an
# installed package plays (installed_copy_checks.sh): the programs find
# their data relative to their own folder. Then lintian, where it is.
#   deb_package_test.sh CPACK BUILD_DIR VERSION APP_ID
# Exits 77 (skipped) without dpkg-deb and dpkg-shlibdeps.
set -eu
cpack=$1
build=$2
version=$3
app_id=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || {
    echo "deb package: skipped: no $tool here (Debian's dpkg and dpkg-dev build the package)"
    exit 77
  }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/veld-deb-XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "deb package: $*" >&2; exit 1; }
. "$here/installed_copy_checks.sh"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$work/out/veldrake_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

# The control file: the project's version, and the libraries the scan found.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Section)" = games ] || fail "section $(field Section), not games"
for lib in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  field Depends | grep -q "$lib (>=" || fail "Depends lacks $lib: $(field Depends)"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
for f in games/VELDOPEN games/VELDRAKE games/VELDFINI games/veld-run \
    share/man/man6/VELDOPEN.6.gz share/man/man6/veld-run.6.gz \
    share/doc/veldrake/copyright share/doc/veldrake/changelog.gz share/doc/veldrake/docs/guide-ja.png; do
  [ -f "$root/usr/$f" ] || fail "/usr/$f not in the package"
done
for size in 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/veldrake.png" ] || fail "no $size x $size icon"
done
for link in VELDRAKE VELDFINI; do
  [ "$(readlink "$root/usr/share/man/man6/$link.6.gz")" = VELDOPEN.6.gz ] || fail "$link.6.gz is no link to VELDOPEN's page"
done
for f in "$root"/usr/share/man/man6/*.6.gz "$root"/usr/share/doc/veldrake/*.gz; do
  gzip -t "$f" || fail "$f is no gzip file"
done
[ "$(gzip -dc "$root/usr/share/doc/veldrake/changelog.gz" | head -1)" = \
  "veldrake ($version) unstable; urgency=medium" ] || fail "the changelog's latest entry is not $version"
head -1 "$root/usr/share/doc/veldrake/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's format"
for program in VELDOPEN VELDRAKE VELDFINI veld-run; do
  file "$root/usr/games/$program" | grep -q ', stripped' || fail "$program is not stripped"
  if readelf -d "$root/usr/games/$program" | grep -Eq 'RPATH|RUNPATH'; then fail "$program has an rpath"; fi
done
# The libretro core where Debian's cores lie, when the build made one.
if [ -f "$build/libretro/veldrake_libretro.so" ]; then
  core=$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libretro/veldrake_libretro.so
  [ -f "$core" ] || fail "the package has no libretro core"
  [ -f "$root/usr/share/libretro/info/veldrake_libretro.info" ] || fail "the core's info file is missing"
  file "$core" | grep -q ', stripped' || fail "the libretro core is not stripped"
fi
check_desktop_files "$root/usr/share" "$app_id" /usr/games "$work"
# The store listing's newest release is the changelog's latest entry.
gzip -dc "$root/usr/share/doc/veldrake/changelog.gz" >"$work/changelog"
day=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
grep -m1 '<release ' "$root/usr/share/metainfo/$app_id.metainfo.xml" |
  grep -qF "<release version=\"$version\" date=\"$day\">" ||
  fail "the store listing's newest release is not $version of $day"
check_shipped_data "$build" "$root/usr/share/games/veldrake"

play_installed_copy "$root/usr/games" "$root/usr/share/games/veldrake" "$work"

if command -v lintian >/dev/null; then
  # Errors and warnings fail; the informational tags are shown.
  lintian --fail-on error,warning "$deb" || fail "lintian finds faults (above)"
else
  echo "deb package: lintian not here, so not run"
fi
echo "deb package: ok, $(basename "$deb"), $(wc -c <"$deb") bytes"
