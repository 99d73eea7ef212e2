#!/usr/bin/env bash
# The same game on 64-bit ARM: veld-run, cross-built for aarch64 with
# Debian's cross compiler (cmake/aarch64-linux-gnu.cmake, headless parts
# only), plays every demo in tests/demos, recorded on x86-64, under
# qemu-aarch64, and each must play to its end with every screen checksum
# equal. The data files that its own tools made, under the emulator, must
# be the native build's byte for byte, and its code must hold no fused
# multiply-add: one rounding where the programs round twice is what makes a
# demo diverge there.
#   arm64_demos_test.sh SOURCE_DIR NATIVE_GAME_DIR ARM64_BUILD_DIR
# Exits 77 (skipped) without the cross compiler or qemu-user.
set -euo pipefail
src=$1 native=$2 build=$3
for tool in aarch64-linux-gnu-g++ aarch64-linux-gnu-objdump qemu-aarch64; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: needs $tool (scripts/install-deps.sh --tests installs it)"
    exit 77
  fi
done

mkdir -p "$build"
log=$build/cross-build.log
# Beside the other tests, so at a lower priority and on a few cores.
if ! { cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/aarch64-linux-gnu.cmake" -DVELD_HEADLESS_ONLY=ON &&
  nice -n 10 cmake --build "$build" --target veld-run -j 4; } >"$log" 2>&1; then
  cat "$log"
  echo "FAIL: the aarch64 build failed"
  exit 1
fi
run=$build/game/veld-run
status=0

for file in VELDRAKE.DAT VELDRAKE.BGM VELDPIC{1,2,3,4}.{H,B,G,R}; do
  if ! cmp -s "$native/$file" "$build/game/$file"; then
    echo "FAIL: $file made on aarch64 differs from the native one"
    status=1
  fi
done

fused=$(aarch64-linux-gnu-objdump -d "$run" | grep -cE $'\tf(n)?m(add|sub)\t' || true)
if [ "$fused" -ne 0 ]; then
  echo "FAIL: the aarch64 veld-run holds $fused fused multiply-adds (is -ffp-contract=off gone?)"
  status=1
fi

shopt -s nullglob
demos=("$src"/tests/demos/*.dem)
if [ ${#demos[@]} -eq 0 ]; then
  echo "FAIL: no demos in $src/tests/demos"
  exit 1
fi
for demo in "${demos[@]}"; do
  name=$(basename "$demo")
  checksums=$(grep -cE '^(screen|end) ' "$demo")
  if out=$(qemu-aarch64 "$run" --playdemo "$demo" 2>&1); then
    echo "ok: $name played to its end on aarch64, $checksums checksums equal"
  else
    echo "$out"
    echo "FAIL: $name"
    status=1
  fi
done
exit "$status"
