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

bool Any(Words4 w) {
#ifdef __wasm_simd128__
  return wasm_v128_any_true(v128_t(w));  // one instruction, not four lanes
#else
  return (w[0] | w[1] | w[2] | w[3]) != 0;
#endif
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

// Whether group g of sixteen bytes of two rows differs.
template <typename T>
bool GroupDiffers(const T* a, const T* b, int g) {
  constexpr int per = 16 / sizeof(T);
  return BytesDiffer(reinterpret_cast<const uint8_t*>(a + per * g),
                     reinterpret_cast<const uint8_t*>(b + per * g), 16);
}

// The first and one past the last differing element of a row that differs:
// sixteen bytes at a time from each end, then element by element.
template <typename T>
void ChangedSpan(const T* a, const T* b, int width, int& first, int& end) {
  constexpr int per = 16 / sizeof(T);
  const int groups = width / per;
  int g = 0;
  while (g < groups && !GroupDiffers(a, b, g)) ++g;
  first = per * g;
  while (a[first] == b[first]) ++first;
  end = width;
  while (end > per * groups && a[end - 1] == b[end - 1]) --end;  // after the groups
  if (end > per * groups) return;
  int h = groups;
  while (!GroupDiffers(a, b, h - 1)) --h;  // stops at `first`'s group
  end = per * h;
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

// Rows that do not differ are passed over in one comparison each, as most
// rows of a picture did not change.
template <typename T>
PictureBox ChangedBoxOf(const T* before, const T* after, int width, int height) {
  RowSpans spans(width, height);
  for (int y = 0; y < height; ++y) {
    const size_t at = size_t(y) * size_t(width);
    if (!BytesDiffer(reinterpret_cast<const uint8_t*>(before + at),
                     reinterpret_cast<const uint8_t*>(after + at), size_t(width) * sizeof(T)))
      continue;
    int first, end;
    ChangedSpan(before + at, after + at, width, first, end);
    spans.Add(y, first, end);
  }
  return spans.Box();
}

}  // namespace

PictureBox ChangedByteBox(const uint8_t* before, const uint8_t* after, int width, int height) {
  return ChangedBoxOf(before, after, width, height);
}

PictureBox ChangedBox(const uint32_t* before, const uint32_t* after, int width, int height) {
  return ChangedBoxOf(before, after, width, height);
}

}  // namespace veld
