#include "platform/compose.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/font.h"
#include "platform/screen.h"

// The shuffle path: SSSE3 where the processor has it (asked at run time),
// and WebAssembly's 128-bit SIMD, which carries the same intrinsics, when
// the module is built with it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELD_SHUFFLE 1
#define VELD_SHUFFLE_TARGET __attribute__((target("ssse3")))
#elif defined(__wasm_simd128__) && defined(__SSSE3__)
#include <tmmintrin.h>
#define VELD_SHUFFLE 1
#define VELD_SHUFFLE_TARGET
#endif

namespace veld {
namespace {

using Argb = std::array<uint32_t, 16>;

constexpr uint32_t kOpaque = 0xFF000000u;

// Text colours are the eight digital colours: bit 0 blue, bit 1 red,
// bit 2 green, each at full intensity.
constexpr uint32_t TextArgb(int code) {
  return kOpaque | (code & 2 ? 0xFF0000u : 0) | (code & 4 ? 0x00FF00u : 0) |
         (code & 1 ? 0x0000FFu : 0);
}

// A component c of 0..15 shows as c / 15 of full scale: c * 255 / 15 = c * 17.
uint32_t GrbArgb(int grb) {
  const uint32_t g = (grb >> 8) & 15, r = (grb >> 4) & 15, b = grb & 15;
  return kOpaque | (r * 17) << 16 | (g * 17) << 8 | (b * 17);
}

Argb PaletteArgb(const Screen& screen) {
  Argb argb{};
  for (int i = 0; i < 16; ++i) argb[i] = GrbArgb(screen.PaletteGrb(i));
  return argb;
}

// The page is composed a band of text rows at a time, each band's glyphs
// drawn over it while its pixels are still in the cache.
constexpr int kBandPixels = 16 * Screen::kWidth;

// Two pixels per step: a 256-entry table of ARGB pairs indexed by both
// 4-bit colour indices, so the page costs one look-up per two pixels.
class PairComposer {
 public:
  explicit PairComposer(const Argb& argb) {
    constexpr bool kLittle = std::endian::native == std::endian::little;
    for (int i = 0; i < 256; ++i) {
      const uint64_t first = argb[i & 15], second = argb[i >> 4];
      pairs_[i] = kLittle ? second << 32 | first : first << 32 | second;
    }
  }
  void Run(const uint8_t* src, uint32_t* out, int n) const {
    for (int i = 0; i < n; i += 2) {
      const uint64_t two = pairs_[(src[i] & 15) | (src[i + 1] & 15) << 4];
      std::memcpy(out + i, &two, sizeof two);
    }
  }

 private:
  std::array<uint64_t, 256> pairs_;
};

#ifdef VELD_SHUFFLE
// Sixteen pixels per step: each of the three colour bytes of the words has
// its own 16-entry table in a register, looked up for all sixteen indices by
// one shuffle, and the byte planes are interleaved back into words with the
// opaque alpha byte last (the words' layout, ARGB or a canvas's RGBA, is the
// tables' business).
struct ShuffleTables {
  alignas(16) uint8_t byte0[16], byte1[16], byte2[16];
  explicit ShuffleTables(const Argb& words) {
    for (int i = 0; i < 16; ++i) {
      byte0[i] = uint8_t(words[i]);
      byte1[i] = uint8_t(words[i] >> 8);
      byte2[i] = uint8_t(words[i] >> 16);
    }
  }
};

VELD_SHUFFLE_TARGET void ShuffleRun(const ShuffleTables& t, const uint8_t* src, uint32_t* out,
                                    int n) {
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(t.byte0));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(t.byte1));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(t.byte2));
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i low4 = _mm_set1_epi8(15);
  for (int i = 0; i < n; i += 16) {
    const __m128i index =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), low4);
    const __m128i b = _mm_shuffle_epi8(blue, index);
    const __m128i g = _mm_shuffle_epi8(green, index);
    const __m128i r = _mm_shuffle_epi8(red, index);
    const __m128i bg_lo = _mm_unpacklo_epi8(b, g), bg_hi = _mm_unpackhi_epi8(b, g);
    const __m128i ra_lo = _mm_unpacklo_epi8(r, alpha), ra_hi = _mm_unpackhi_epi8(r, alpha);
    __m128i* dst = reinterpret_cast<__m128i*>(out + i);
    _mm_storeu_si128(dst + 0, _mm_unpacklo_epi16(bg_lo, ra_lo));
    _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bg_lo, ra_lo));
    _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(bg_hi, ra_hi));
    _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(bg_hi, ra_hi));
  }
}

bool HasShuffle() {
#ifdef __wasm__
  return true;  // a module built with SIMD runs only where SIMD is
#else
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
#endif
}
#endif

// Four words at once, in whatever vector registers the processor has.
typedef uint32_t Words4 __attribute__((vector_size(16)));

// Word masks of the eight pixels a glyph row byte covers, leftmost first.
struct ByteMasks {
  alignas(32) uint32_t of[256][8] = {};
  constexpr ByteMasks() {
    for (int b = 0; b < 256; ++b)
      for (int x = 0; x < 8; ++x) of[b][x] = (b & (0x80 >> x)) ? 0xFFFFFFFFu : 0;
  }
};
constexpr ByteMasks kByteMasks;

inline void Blend4(const uint32_t* mask_words, Words4 colour, uint32_t* dst) {
  Words4 d, mask;
  std::memcpy(&d, dst, sizeof d);
  std::memcpy(&mask, mask_words, sizeof mask);
  d = (d & ~mask) | (colour & mask);
  std::memcpy(dst, &d, sizeof d);
}

// The eight pixels of `bits` take the colour; the others keep the graphics.
inline void DrawByte(uint8_t bits, Words4 colour, uint32_t* dst) {
  Blend4(kByteMasks.of[bits], colour, dst);
  Blend4(kByteMasks.of[bits] + 4, colour, dst + 4);
}

bool ShowsNothing(const TextCell& cell) {
  return cell.part == 2 || (cell.part == 0 && cell.code == ' ');
}

// Calls draw(bits, colour, x, y) for every glyph row byte of a text row
// that shows something: the byte's eight pixels start at x, y of the row's
// band, and only its set bits are foreground. The text layer has no
// background, so the graphics show around and through the characters, and
// blank cells, and so rows of them, cost no drawing.
template <typename Draw>
void ForEachGlyphByte(const Screen& screen, int row, Draw draw, int first_col = 1,
                      int last_col = Screen::kColumns) {
  const TextCell* cells = &screen.Cell(row, 1);  // the row's cells side by side: one look-up
  for (int col = first_col; col <= last_col; ++col) {
    const TextCell& cell = cells[col - 1];
    if (ShowsNothing(cell)) continue;
    const int x = (col - 1) * 8, colour = cell.colour & 7;
    if (cell.part == 0) {
      const HalfGlyph rows = HalfWidthGlyph(uint8_t(cell.code));
      for (int r = 0; r < 16; ++r)
        if (rows[r]) draw(rows[r], colour, x, r);
      continue;
    }
    const FullGlyph rows = FullWidthGlyph(cell.code);
    const bool both_halves = col < Screen::kColumns;
    for (int r = 0; r < 16; ++r) {
      if (!rows[r]) continue;
      draw(uint8_t(rows[r] >> 8), colour, x, r);
      if (both_halves && uint8_t(rows[r])) draw(uint8_t(rows[r]), colour, x + 8, r);
    }
  }
}

using TextWords = std::array<uint32_t, 8>;

void ComposeTextRow(const Screen& screen, int row, const TextWords& text, uint32_t* out,
                    int first_col, int last_col) {
  ForEachGlyphByte(
      screen, row,
      [&](uint8_t bits, int colour, int x, int y) {
        const uint32_t word = text[size_t(colour)];
        DrawByte(bits, Words4{word, word, word, word}, out + y * Screen::kWidth + x);
      },
      first_col, last_col);
}

// The palette's and the text colours' words in the layout `Word` gives them
// (a parameter of the template, so a direct call: in the browser's build a
// call through a pointer is taken for one that may reach a wait).
struct Colours {
  Argb page;
  TextWords text;
};

template <uint32_t (*Word)(uint32_t)>
Colours ColoursOf(const Screen& screen) {
  Colours c{PaletteArgb(screen), {}};
  for (uint32_t& w : c.page) w = Word(w);
  for (int i = 0; i < 8; ++i) c.text[size_t(i)] = Word(TextArgb(i));
  return c;
}

// The bands of text rows `rows` only, each where it is in the picture, and
// in them all the pixels, or each band's own span of `spans`.
struct Rows {
  int first = 1, last = Screen::kRows;
  const BandSpan* spans = nullptr;  // spans[0] for the first band
};

// One band's pixels from x0 to x1 (whole groups of 16) with the glyphs that
// reach them; src and out are at the band's first pixel.
template <typename ComposeRun>
void ComposeBand(const Screen& screen, int row, BandSpan span, const TextWords& text,
                 const uint8_t* src, uint32_t* out, ComposeRun run) {
  const int x0 = span.x0 / 16 * 16, x1 = std::min(Screen::kWidth, (span.x1 + 15) / 16 * 16);
  if (x0 == 0 && x1 == Screen::kWidth) {
    run(src, out, kBandPixels);
  } else {
    for (int y = 0; y < 16; ++y)
      run(src + y * Screen::kWidth + x0, out + y * Screen::kWidth + x0, x1 - x0);
  }
  const int first_col = std::max(1, x0 / 8), last_col = x1 / 8;  // and the glyph reaching in
  ComposeTextRow(screen, row, text, out, first_col, last_col);
}

template <typename ComposeRun>
void ComposeBands(const Screen& screen, Rows rows, const TextWords& text, uint32_t* out,
                  ComposeRun run) {
  const size_t skipped = size_t(rows.first - 1) * kBandPixels;
  const uint8_t* src = screen.PageData(screen.VisiblePage()) + skipped;
  out += skipped;
  for (int row = rows.first; row <= rows.last; ++row, src += kBandPixels, out += kBandPixels) {
    const BandSpan span = rows.spans ? rows.spans[row - rows.first] : BandSpan{0, Screen::kWidth};
    if (span.x0 < span.x1) ComposeBand(screen, row, span, text, src, out, run);
  }
}

void ComposePortable(const Colours& c, const Screen& screen, uint32_t* out, Rows rows = {}) {
  const PairComposer pairs(c.page);
  ComposeBands(screen, rows, c.text, out,
               [&](const uint8_t* src, uint32_t* dst, int n) { pairs.Run(src, dst, n); });
}

void ComposeFastest(const Colours& c, const Screen& screen, uint32_t* out, Rows rows = {}) {
#ifdef VELD_SHUFFLE
  if (HasShuffle()) {
    const ShuffleTables tables(c.page);
    ComposeBands(screen, rows, c.text, out, [&](const uint8_t* src, uint32_t* dst, int n) {
      ShuffleRun(tables, src, dst, n);
    });
    return;
  }
#endif
  ComposePortable(c, screen, out, rows);
}

uint32_t SameWord(uint32_t argb) { return argb; }

// The word whose bytes in memory are R, G, B, A.
constexpr uint32_t CanvasWord(uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if constexpr (std::endian::native == std::endian::little) return a << 24 | b << 16 | g << 8 | r;
  return r << 24 | g << 16 | b << 8 | a;
}

}  // namespace

void ComposeRgba(const Screen& screen, uint32_t* out) {
  ComposeFastest(ColoursOf<SameWord>(screen), screen, out);
}

void ComposeRgbaPortable(const Screen& screen, uint32_t* out) {
  ComposePortable(ColoursOf<SameWord>(screen), screen, out);
}

void ComposeCanvasWords(const Screen& screen, uint32_t* out) {
  ComposeFastest(ColoursOf<CanvasWord>(screen), screen, out);
}

void ComposeCanvasRows(const Screen& screen, int first_row, int last_row, uint32_t* out) {
  ComposeFastest(ColoursOf<CanvasWord>(screen), screen, out, Rows{first_row, last_row});
}

void ComposeCanvasSpans(const Screen& screen, int first_row, int last_row, const BandSpan* spans,
                        uint32_t* out) {
  ComposeFastest(ColoursOf<CanvasWord>(screen), screen, out, Rows{first_row, last_row, spans});
}

void ComposeIndexBytes(const Screen& screen, uint8_t* out) {
  ComposeIndexRows(screen, 1, Screen::kRows, out);
}

void ComposeIndexRows(const Screen& screen, int first_row, int last_row, uint8_t* out) {
  const size_t skipped = size_t(first_row - 1) * kBandPixels;
  const uint8_t* src = screen.PageData(screen.VisiblePage()) + skipped;
  out += skipped;
  const size_t n = size_t(last_row - first_row + 1) * kBandPixels;
  for (size_t i = 0; i < n; ++i) out[i] = src[i] & 15;
  for (int row = first_row; row <= last_row; ++row, out += kBandPixels) {
    ForEachGlyphByte(screen, row, [&](uint8_t bits, int colour, int x, int y) {
      uint8_t* dst = out + y * Screen::kWidth + x;
      for (int b = 0; b < 8; ++b)
        if (bits & (0x80 >> b)) dst[b] = uint8_t(kTextIndex + colour);
    });
  }
}

void IndexCanvasWords(const Screen& screen, uint32_t* out) {
  const Colours c = ColoursOf<CanvasWord>(screen);
  std::copy(c.page.begin(), c.page.end(), out);
  std::copy(c.text.begin(), c.text.end(), out + kTextIndex);
}

}  // namespace veld
