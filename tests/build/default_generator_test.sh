#!/bin/sh
# Configures a fresh tree with CMake's default generator (Unix Makefiles on
# Linux) and builds the targets whose commands write into folders of their
# own: the data files, the font table, the icons and the packaging's
# compressed pages and documents. Ninja creates an output's folder by
# itself, Make does not, so a command that forgets to is caught here.
#   default_generator_test.sh CMAKE SOURCE_DIR SCRATCH_DIR
set -eu
cmake=$1 source=$2 scratch=$3
rm -rf "$scratch"
# The default generator, whatever the caller's environment prefers.
env -u CMAKE_GENERATOR "$cmake" -S "$source" -B "$scratch" -DCMAKE_BUILD_TYPE=Release >"$scratch.log" 2>&1 ||
  { cat "$scratch.log"; exit 1; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$scratch/CMakeCache.txt" ||
  { echo "the default generator is not Unix Makefiles here"; exit 77; }
"$cmake" --build "$scratch" -j4 --target veld_package_files >>"$scratch.log" 2>&1 ||
  { tail -40 "$scratch.log"; exit 1; }
for f in doc/changelog.gz doc/README.md.gz man/VELDOPEN.6.gz icons/64/veldrake.png VELDRAKE.CFG; do
  [ -s "$scratch/packaging/$f" ] || { echo "missing: packaging/$f"; exit 1; }
done
for f in VELDRAKE.DAT VELDRAKE.BGM VELDPIC4.R; do
  [ -s "$scratch/game/$f" ] || { echo "missing: game/$f"; exit 1; }
done
rm -rf "$scratch" "$scratch.log"
echo "built with Unix Makefiles"
