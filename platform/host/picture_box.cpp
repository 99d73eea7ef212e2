#include "platform/host/picture_box.h"

#include <algorithm>
#include <cstring>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace veld {
namespace {

// Four words at once (one SIMD register where the build has them).
typedef uint32_t Words4 __attribute__((vector_size(16)));

Words4 Load4(const uint32_t* p) {
  Words4 w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool Any(Words4 w) {
#ifdef __wasm_simd128__
  return wasm_v128_any_true(v128_t(w));  // one instruction, not four lanes
#else
  return (w[0] | w[1] | w[2] | w[3]) != 0;
#endif
}

// Whether a row differs anywhere: one pass of vector operations with a
// single test at its end, as most rows of a picture did not change.
bool RowDiffers(const uint32_t* a, const uint32_t* b, int width) {
  const int groups = width / 4;
  Words4 acc = {0, 0, 0, 0};
  for (int g = 0; g < groups; ++g) acc |= Load4(a + 4 * g) ^ Load4(b + 4 * g);
  for (int x = 4 * groups; x < width; ++x) acc[0] |= a[x] ^ b[x];
  return Any(acc);
}

bool SameGroup(const uint32_t* a, const uint32_t* b, int group) {
  return !Any(Load4(a + 4 * group) ^ Load4(b + 4 * group));
}

// The first and one past the last differing word of a row (equal when none
// differs); whole groups of four words are compared first.
void ChangedSpan(const uint32_t* a, const uint32_t* b, int width, int& first, int& end) {
  const int groups = width / 4;
  int g = 0;
  while (g < groups && SameGroup(a, b, g)) ++g;
  first = 4 * g;
  while (first < width && a[first] == b[first]) ++first;
  end = first;
  if (first == width) return;
  end = width;
  while (end > 4 * groups && a[end - 1] == b[end - 1]) --end;  // the words after the groups
  if (end == 4 * groups) {
    g = groups;
    while (SameGroup(a, b, g - 1)) --g;  // stops at the group holding `first` at the latest
    end = 4 * g;
    while (a[end - 1] == b[end - 1]) --end;
  }
}

}  // namespace

bool BytesDiffer(const uint8_t* a, const uint8_t* b, size_t n) {
  Words4 acc = {0, 0, 0, 0};
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    Words4 x, y;
    std::memcpy(&x, a + i, 16);
    std::memcpy(&y, b + i, 16);
    acc |= x ^ y;
  }
  for (; i < n; ++i) acc[0] |= uint32_t(a[i] ^ b[i]);
  return Any(acc);
}

namespace {

// The first and one past the last differing byte of a row that differs:
// sixteen bytes at a time from each end, then byte by byte.
void ChangedByteSpan(const uint8_t* a, const uint8_t* b, int width, int& first, int& end) {
  const int groups = width / 16;
  int g = 0;
  while (g < groups && !BytesDiffer(a + 16 * g, b + 16 * g, 16)) ++g;
  first = 16 * g;
  while (a[first] == b[first]) ++first;
  end = width;
  while (end > 16 * groups && a[end - 1] == b[end - 1]) --end;
  if (end > 16 * groups) return;
  int h = groups;
  while (!BytesDiffer(a + 16 * (h - 1), b + 16 * (h - 1), 16)) --h;  // stops at `first`'s group
  end = 16 * h;
  while (a[end - 1] == b[end - 1]) --end;
}

}  // namespace

PictureBox ChangedByteBox(const uint8_t* before, const uint8_t* after, int width, int height) {
  int x0 = width, x1 = 0, y0 = height, y1 = 0;
  for (int y = 0; y < height; ++y) {
    const size_t at = size_t(y) * size_t(width);
    if (!BytesDiffer(before + at, after + at, size_t(width))) continue;
    int first, end;
    ChangedByteSpan(before + at, after + at, width, first, end);
    x0 = std::min(x0, first);
    x1 = std::max(x1, end);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  if (y1 == 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PictureBox ChangedBox(const uint32_t* before, const uint32_t* after, int width, int height) {
  int x0 = width, x1 = 0, y0 = height, y1 = 0;
  for (int y = 0; y < height; ++y) {
    int first, end;
    const size_t at = size_t(y) * size_t(width);
    if (!RowDiffers(before + at, after + at, width)) continue;
    ChangedSpan(before + at, after + at, width, first, end);
    if (first == end) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, end);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  if (y1 == 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace veld
