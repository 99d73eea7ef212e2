#!/usr/bin/env bash
# Packs the Windows build (scripts/build-windows.sh) for players:
# WINDOWS_BUILD_DIR/packages/ (build-windows/packages/ by default) then holds
#   veldrake-VERSION-windows-x64.zip        the game directory, played where
#                                           it is unzipped
#   veldrake-VERSION-windows-x64-setup.exe  an installer (NSIS) with
#                                           Start-menu shortcuts for either
#                                           language and an uninstaller
# Both ship the shipped settings, not the build's game directory's.
#   scripts/package-windows.sh [WINDOWS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
win="$(realpath -m "${1:-build-windows}")"
./scripts/install-deps.sh nsis zip
[ -f "$win/game/veld-run.exe" ] || ./scripts/build-windows.sh build "$win"
cmake --build "$win" -j8
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")"
name="veldrake-$version-windows-x64"
out="$win/packages"
stage="$out/stage"
rm -rf "$out"
mkdir -p "$stage/$name" "$stage/programs" "$stage/data"

# The game directory: the programs, SDL2.dll, the documents and the data
# files (the screenshots and sounds a developer made there left out).
game="$win/game"
programs=("$game"/*.exe "$game/SDL2.dll" "$game/README.txt" "$game/LICENSE.txt")
data=()
for f in "$game"/VELD*.*; do
  case "$f" in *.exe | *.CFG) ;; *) data+=("$f") ;; esac
done
cp "${programs[@]}" "$stage/programs/"
# Without their symbols the programs are a quarter of their size.
x86_64-w64-mingw32-strip "$stage/programs/"*.exe "$stage/programs/SDL2.dll"
cp "${data[@]}" "$win/packaging/windows/VELDRAKE.CFG" "$stage/data/"
cp "$stage/programs/"* "$stage/data/"* "$stage/$name/"

(cd "$stage" && zip -qrX "$out/$name.zip" "$name")
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUT_FILE="$out/$name-setup.exe" \
  "$root/packaging/windows/veldrake.nsi"
ls -l "$out/$name.zip" "$out/$name-setup.exe"
