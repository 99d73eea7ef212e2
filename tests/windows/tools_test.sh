#!/usr/bin/env bash
# The Windows tools under Wine make the same bytes as the native tools that
# made the game directory's data files and the font table.
#   tools_test.sh WINE TOOLS_DIR BUILD_DIR SOURCE_DIR
set -euo pipefail
wine=$1 tools=$2 build=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$wine" "$tools/veld-assemble.exe" sprites "$work/VELDRAKE.DAT" "$source"/assets/sprites/*.txt
"$wine" "$tools/veld-assemble.exe" tunes "$work/VELDRAKE.BGM" "$source"/assets/tunes/*.txt
"$wine" "$tools/veld-pictures.exe" "$work"
"$wine" "$tools/veld-fontconv.exe" "$build/shnm8x16r.bdf" "$build/shnmk16.bdf" "$work/font_glyphs.inc"
cmp "$work/font_glyphs.inc" "$build/generated/platform/font_glyphs.inc"
count=1
for made in "$work"/VELD*; do
  cmp "$made" "$build/game/$(basename "$made")"
  count=$((count + 1))
done
[ "$count" -eq 19 ] || { echo "FAIL: $count files, not 19"; exit 1; }
echo "the Windows tools made the same $count files"
