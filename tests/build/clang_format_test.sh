#!/bin/sh
# Every C++ source and header of the project follows .clang-format.
#   clang_format_test.sh SOURCE_DIR
# Exits 77 (skipped) without clang-format.
set -eu
cd "$1"
command -v clang-format >/dev/null || { echo "skipped: needs clang-format"; exit 77; }
find platform data game title ending apps tools tests bench \( -name '*.cpp' -o -name '*.h' \) \
  -not -path 'tests/fuzz/corpus/*' -print0 | xargs -0 clang-format --dry-run -Werror
echo "every C++ file follows .clang-format"
