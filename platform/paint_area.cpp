// The flood fill: PaintArea tiles the region of the seed, up to the border
// colour and the viewport's edges.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/cpu_features.h"
#include "platform/errors.h"
#include "platform/plane_bits.h"
#include "platform/screen.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace veld {

namespace {

// Bits lo .. hi of a word (0 <= lo <= hi <= 63).
uint64_t BitRange(int lo, int hi) { return (~0ull << lo) & (~0ull >> (63 - hi)); }

// The tile row's eight pixels from column x on, as a word to store at x.
uint64_t PatternAt(uint64_t pattern, int x) {
  const int bits = 8 * (x & 7);
  if constexpr (std::endian::native == std::endian::little) return std::rotr(pattern, bits);
  return std::rotl(pattern, bits);
}

// Runs of fewer than eight pixels, pixel by pixel; up to sixteen, two words.
void StoreShortRun(uint8_t* row, uint64_t pattern, int x1, int x2) {
  if (x2 - x1 < 7) {
    uint8_t colours[8];
    std::memcpy(colours, &pattern, sizeof colours);
    for (int x = x1; x <= x2; ++x) row[x] = colours[x & 7];
    return;
  }
  const uint64_t first = PatternAt(pattern, x1), last = PatternAt(pattern, x2 - 7);
  for (int x = x1; x + 7 <= x2; x += 8) std::memcpy(row + x, &first, sizeof first);
  std::memcpy(row + x2 - 7, &last, sizeof last);
}

// How a fill reads sixty-four pixels into a mask (bit i set when pixel i is of
// colour b) and stores a run of the tile, with the widest vectors at hand.
struct WordOps {
  static uint64_t Equal64(const uint8_t* p, uint8_t b) {
    constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
      uint64_t v;
      std::memcpy(&v, p + 8 * k, sizeof v);
      if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
      v ^= b * 0x0101010101010101ull;
      const uint64_t zero_tops = ~(((v & kLowBits) + kLowBits) | v | kLowBits);
      bits |= (((zero_tops >> 7) * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return bits;
  }
  static void StoreRun(uint8_t* row, uint64_t pattern, int x1, int x2) {
    StoreShortRun(row, pattern, x1, x2);
  }
};

#ifdef __SSE2__
struct Sse2Ops {
  static uint64_t Equal64(const uint8_t* p, uint8_t b) {
    const __m128i v = _mm_set1_epi8(static_cast<char>(b));
    uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(q, v)))) << (16 * k);
    }
    return bits;
  }
  static void StoreRun(uint8_t* row, uint64_t pattern, int x1, int x2) {
    if (x2 - x1 < 15) return StoreShortRun(row, pattern, x1, x2);
    const __m128i first = _mm_set1_epi64x(static_cast<long long>(PatternAt(pattern, x1)));
    const __m128i last = _mm_set1_epi64x(static_cast<long long>(PatternAt(pattern, x2 - 15)));
    for (int x = x1; x + 15 <= x2; x += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x2 - 15), last);
  }
};
using PlainOps = Sse2Ops;
#else
using PlainOps = WordOps;
#endif

#ifdef VELD_X86_AVX2
struct Avx2Ops {
  __attribute__((target("avx2"))) static uint64_t Equal64(const uint8_t* p, uint8_t b) {
    const __m256i v = _mm256_set1_epi8(static_cast<char>(b));
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, v)))) |
           uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, v)))) << 32;
  }
  __attribute__((target("avx2"))) static void StoreRun(uint8_t* row, uint64_t pattern, int x1,
                                                       int x2) {
    if (x2 - x1 < 31) return Sse2Ops::StoreRun(row, pattern, x1, x2);
    const __m256i first = _mm256_set1_epi64x(static_cast<long long>(PatternAt(pattern, x1)));
    const __m256i last = _mm256_set1_epi64x(static_cast<long long>(PatternAt(pattern, x2 - 31)));
    for (int x = x1; x + 31 <= x2; x += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x2 - 31), last);
  }
};
#endif

// Searches in a row's mask of open pixels (bit x % 64 of word x / 64), whose
// words first_word .. last_word are read; no pixel outside them is open.

// The first pixel from x on that is not open.
[[gnu::always_inline]] inline int OpenUntil(const uint64_t* bits, int x, int last_word) {
  int w = x >> 6;
  if (w > last_word) return x;
  uint64_t closed = ~bits[w] & (~0ull << (x & 63));
  while (closed == 0) {
    if (++w > last_word) return 64 * w;
    closed = ~bits[w];
  }
  return 64 * w + std::countr_zero(closed);
}

// The first open pixel of x .. last, or a pixel beyond last.
[[gnu::always_inline]] inline int ClosedUntil(const uint64_t* bits, int x, int last) {
  if (x > last) return x;
  int w = x >> 6;
  uint64_t open = bits[w] & (~0ull << (x & 63));
  while (open == 0) {
    if (++w > last >> 6) return last + 1;
    open = bits[w];
  }
  return 64 * w + std::countr_zero(open);
}

// The leftmost pixel of the open run ending at x; x + 1 when x itself is not
// open.
[[gnu::always_inline]] inline int OpenFrom(const uint64_t* bits, int x, int first_word) {
  int w = x >> 6;
  uint64_t closed = ~bits[w] & (~0ull >> (63 - (x & 63)));
  while (closed == 0) {
    if (--w < first_word) return 64 * (w + 1);
    closed = ~bits[w];
  }
  return 64 * w + (63 - std::countl_zero(closed)) + 1;
}

[[gnu::always_inline]] inline void CloseRun(uint64_t* bits, int x1, int x2) {
  const int w1 = x1 >> 6, w2 = x2 >> 6;
  if (w1 == w2) {
    bits[w1] &= ~BitRange(x1 & 63, x2 & 63);
    return;
  }
  bits[w1] &= ~BitRange(x1 & 63, 63);
  for (int w = w1 + 1; w < w2; ++w) bits[w] = 0;
  bits[w2] &= ~BitRange(0, x2 & 63);
}

}  // namespace

// A scanline seed fill over segments (after Heckbert): each segment is a run
// just filled; exploring it fills the runs of the next row in its direction
// that touch it, and the row beyond the parent only where a run leaks past
// the parent run. The first run found is followed at once, row after row;
// the others wait on the stack.
// The search runs on a mask of the open pixels: in the viewport, not of the
// border colour and not yet filled by this call (filled pixels may take the
// border colour from the tile; closing them keeps them from stopping or
// re-entering the fill). A row's mask is read from the page, sixty-four
// pixels at a time, when the search first reaches the row, before any of its
// pixels is filled.
struct Screen::Fill {
  uint8_t* page;
  uint64_t* open;  // kRowWords a row
  uint8_t* built;  // the row's mask has been read
  const Tile* tile;
  std::vector<Segment>* stack;
  Rect clip;
  uint8_t border;
  int first_word = 0, last_word = 0;       // the viewport's
  uint64_t first_bits = 0, last_bits = 0;  // its columns in them

  void Run(int x, int y) {
    Start();
    Push(y, x, x, 1);
    Push(y + 1, x, x, -1);  // the seed's own row, explored first
#ifdef VELD_X86_AVX2
    if (HasAvx2()) return SearchAvx2();
#endif
    Search<PlainOps>();
  }

#ifdef VELD_X86_AVX2
  __attribute__((target("avx2"))) void SearchAvx2() { Search<Avx2Ops>(); }
#endif

  void Start() {
    first_word = clip.x1 >> 6;
    last_word = clip.x2 >> 6;
    first_bits = ~0ull << (clip.x1 & 63);
    last_bits = ~0ull >> (63 - (clip.x2 & 63));
    std::fill(built + clip.y1, built + clip.y2 + 1, uint8_t{0});
    stack->clear();
  }

  bool InRows(int y) const { return y >= clip.y1 && y <= clip.y2; }
  void Push(int y, int x1, int x2, int dy) {
    if (InRows(y + dy)) stack->push_back({y, x1, x2, dy});
  }

  template <class Ops>
  [[gnu::always_inline]] inline uint64_t* Mask(int y) const {
    uint64_t* bits = open + y * kRowWords;
    if (built[y]) return bits;
    built[y] = 1;
    const uint8_t* pixels = page + y * kWidth;
    for (int w = first_word; w <= last_word; ++w) bits[w] = ~Ops::Equal64(pixels + 64 * w, border);
    bits[first_word] &= first_bits;
    bits[last_word] &= last_bits;
    return bits;
  }

  template <class Ops>
  [[gnu::always_inline]] inline void FillRun(int y, uint64_t* bits, int x1, int x2) const {
    CloseRun(bits, x1, x2);
    const int rows = tile->rows;
    const int r = (rows & (rows - 1)) == 0 ? y & (rows - 1) : y % rows;
    Ops::StoreRun(page + y * kWidth, tile->words[size_t(r)], x1, x2);
  }

  // Fills and pushes the runs of row y that start in x .. last, those beyond
  // the first under a parent run that ends at last.
  template <class Ops>
  void FillOtherRuns(int y, uint64_t* bits, int x, int last, int dy) {
    for (;;) {
      x = ClosedUntil(bits, x, last);
      if (x > last) return;
      const int end = OpenUntil(bits, x + 1, last_word) - 1;
      FillRun<Ops>(y, bits, x, end);
      Push(y, x, end, dy);
      if (end > last) Push(y, last + 1, end, -dy);  // leaks out on the right
      x = end + 2;
    }
  }

  // Follows each segment on the stack, row after row, while a run touches
  // the one above it.
  template <class Ops>
  [[gnu::always_inline]] inline void Search() {
    while (!stack->empty()) {
      const Segment s = stack->back();
      stack->pop_back();
      int a = s.x1, b = s.x2;  // row y - dy's run
      const int dy = s.dy;
      for (int y = s.y + dy;; y += dy) {
        uint64_t* bits = Mask<Ops>(y);
        int left = OpenFrom(bits, a, first_word), right;
        if (left <= a) {
          if (left < a) Push(y, left, a - 1, -dy);  // leaks out on the left
          right = OpenUntil(bits, a + 1, last_word) - 1;
        } else {
          left = ClosedUntil(bits, a + 1, b);
          if (left > b) break;
          right = OpenUntil(bits, left + 1, last_word) - 1;
        }
        FillRun<Ops>(y, bits, left, right);
        if (right > b) {
          Push(y, b + 1, right, -dy);  // leaks out on the right
        } else if (right + 1 < b) {
          FillOtherRuns<Ops>(y, bits, right + 2, b, dy);
        }
        if (!InRows(y + dy)) break;
        a = left;
        b = right;
      }
    }
  }
};

// Four plane bytes a row, the top bit the leftmost pixel.
Screen::Tile Screen::MakeTile(std::string_view tile_pattern) const {
  Tile tile;
  tile.rows = int((tile_pattern.size() + 3) / 4);
  for (size_t k = 0; k < tile_pattern.size(); ++k)
    tile.words[k / 4] |= kPlaneBits.Of(static_cast<uint8_t>(tile_pattern[k])) << (k % 4);
  const uint64_t mask = (mode_ == 0 ? 7 : 15) * 0x0101010101010101ull;
  for (int r = 0; r < tile.rows; ++r) tile.words[size_t(r)] &= mask;
  return tile;
}

void Screen::PaintArea(Point seed, std::string_view tile_pattern, int border) {
  DrewOnActivePage();
  const size_t rows = (tile_pattern.size() + 3) / 4;
  if (rows == 0 || rows > 64) ThrowArgumentError();
  const PixelPoint s = MapSingle(seed);
  const uint8_t stop = ColourIndex(border);
  if (s.x < vx1_ || s.x > vx2_ || s.y < vy1_ || s.y > vy2_) return;
  if (pages_[active_][s.y * kWidth + s.x] == stop) return;
  const Tile tile = MakeTile(tile_pattern);
  Fill{pages_[active_].data(),
       paint_open_.data(),
       paint_built_.data(),
       &tile,
       &paint_stack_,
       Viewport(),
       stop}
      .Run(s.x, s.y);
}

}  // namespace veld
