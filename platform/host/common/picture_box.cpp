#include "platform/host/common/picture_box.h"

#include <algorithm>
#include <bit>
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

Words4 Xor16(const uint8_t* a, const uint8_t* b) {
  Words4 x, y;
  std::memcpy(&x, a, 16);
  std::memcpy(&y, b, 16);
  return x ^ y;
}

// Whether 64 bytes differ: four groups of sixteen and one test, so that the
// rows that did not change cost a branch per 64 bytes.
bool BlockDiffers(const uint8_t* a, const uint8_t* b) {
  return Any((Xor16(a, b) | Xor16(a + 16, b + 16)) |
             (Xor16(a + 32, b + 32) | Xor16(a + 48, b + 48)));
}

uint64_t Xor8(const uint8_t* a, const uint8_t* b) {
  uint64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x ^ y;
}

constexpr bool kLittle = std::endian::native == std::endian::little;

// The first and the last differing byte of eight, from their xor as a word:
// found by counting its zero bits, not by looking at the bytes one by one.
int FirstByteOf(uint64_t diff) {
  return (kLittle ? std::countr_zero(diff) : std::countl_zero(diff)) / 8;
}
int LastByteOf(uint64_t diff) {
  return 7 - (kLittle ? std::countl_zero(diff) : std::countr_zero(diff)) / 8;
}

// The first byte of n at which a and b differ, or n: 64 bytes at a time,
// then eight, then one.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  while (i + 64 <= n && !BlockDiffers(a + i, b + i)) i += 64;
  for (; i + 8 <= n; i += 8)
    if (const uint64_t diff = Xor8(a + i, b + i)) return i + size_t(FirstByteOf(diff));
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// One past the last byte of n at which a and b differ, or 0: the same steps
// from the end.
size_t DifferenceEnd(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = n;
  while (i >= 64 && !BlockDiffers(a + i - 64, b + i - 64)) i -= 64;
  for (; i >= 8; i -= 8)
    if (const uint64_t diff = Xor8(a + i - 8, b + i - 8))
      return i - 8 + size_t(LastByteOf(diff)) + 1;
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i;
}

}  // namespace

bool BytesDiffer(const uint8_t* a, const uint8_t* b, size_t n) {
  return FirstDifference(a, b, n) < n;
}

namespace {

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

// Each row is read once at most: from the left up to its first difference
// and from the right down to its last, the bytes between them not at all;
// a row that did not change is one pass at 64 bytes a step. Each changed
// span is handed to `found` (its first element and count) as it is found.
template <typename T, typename Found>
PictureBox ChangedBoxOf(const T* before, const T* after, int width, int height, Found found) {
  RowSpans spans(width, height);
  const size_t bytes = size_t(width) * sizeof(T);
  for (int y = 0; y < height; ++y) {
    const size_t row = size_t(y) * size_t(width);
    const auto* a = reinterpret_cast<const uint8_t*>(before + row);
    const auto* b = reinterpret_cast<const uint8_t*>(after + row);
    const size_t first = FirstDifference(a, b, bytes);
    if (first == bytes) continue;
    const size_t end = first + DifferenceEnd(a + first, b + first, bytes - first);
    const int x0 = int(first / sizeof(T)), x1 = int((end + sizeof(T) - 1) / sizeof(T));
    spans.Add(y, x0, x1);
    found(row + size_t(x0), size_t(x1 - x0));
  }
  return spans.Box();
}

void NoTake(size_t, size_t) {}

}  // namespace

PictureBox ChangedByteBox(const uint8_t* before, const uint8_t* after, int width, int height) {
  return ChangedBoxOf(before, after, width, height, NoTake);
}

// The span is copied while the row's ends are in the cache, and only the
// span: the rest of the row is the same already.
PictureBox TakeChangedByteBox(uint8_t* before, const uint8_t* after, int width, int height) {
  return ChangedBoxOf(before, after, width, height,
                      [&](size_t at, size_t n) { std::memcpy(before + at, after + at, n); });
}

PictureBox ChangedBox(const uint32_t* before, const uint32_t* after, int width, int height) {
  return ChangedBoxOf(before, after, width, height, NoTake);
}

}  // namespace veld
