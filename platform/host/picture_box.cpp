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

// The box around the changed spans of the rows, row by row from the top.
class RowSpans {
 public:
  RowSpans(int width, int height) : x0_(width), y0_(height) {}
  void Add(int y, int first, int end) {
    x0_ = std::min(x0_, first);
    x1_ = std::max(x1_, end);
    y0_ = std::min(y0_, y);
    y1_ = y + 1;
  }
  PictureBox Box() const {
    if (y1_ == 0) return {};
    return {x0_, y0_, x1_ - x0_, y1_ - y0_};
  }

 private:
  int x0_, x1_ = 0, y0_, y1_ = 0;
};

}  // namespace

PictureBox ChangedByteBox(const uint8_t* before, const uint8_t* after, int width, int height) {
  RowSpans spans(width, height);
  for (int y = 0; y < height; ++y) {
    const size_t at = size_t(y) * size_t(width);
    if (!BytesDiffer(before + at, after + at, size_t(width))) continue;
    int first, end;
    ChangedByteSpan(before + at, after + at, width, first, end);
    spans.Add(y, first, end);
  }
  return spans.Box();
}

PictureBox ChangedBox(const uint32_t* before, const uint32_t* after, int width, int height) {
  RowSpans spans(width, height);
  for (int y = 0; y < height; ++y) {
    int first, end;
    const size_t at = size_t(y) * size_t(width);
    if (!RowDiffers(before + at, after + at, width)) continue;
    ChangedSpan(before + at, after + at, width, first, end);
    if (first != end) spans.Add(y, first, end);
  }
  return spans.Box();
}

}  // namespace veld
