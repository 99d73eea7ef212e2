#include "platform/compose.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/font.h"
#include "platform/screen.h"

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

// Two pixels per step: a 256-entry table of ARGB pairs indexed by both
// 4-bit colour indices, so the page costs one look-up per two pixels.
void ComposePage(const Screen& screen, const Argb& argb, uint32_t* out) {
  std::array<uint64_t, 256> pairs;
  constexpr bool kLittle = std::endian::native == std::endian::little;
  for (int i = 0; i < 256; ++i) {
    const uint64_t first = argb[i & 15], second = argb[i >> 4];
    pairs[i] = kLittle ? second << 32 | first : first << 32 | second;
  }
  const uint8_t* src = screen.PageData(screen.VisiblePage());
  for (int i = 0; i < Screen::kPageSize; i += 2) {
    const uint64_t two = pairs[(src[i] & 15) | (src[i + 1] & 15) << 4];
    std::memcpy(out + i, &two, sizeof two);
  }
}

// Only the glyph's foreground pixels are drawn: the text layer has no
// background, so the graphics show around and through the characters.
template <typename Rows>
void DrawGlyph(const Rows& rows, int width, uint32_t top_bit, int x0, int y0, uint32_t colour,
               uint32_t* out) {
  for (int r = 0; r < 16; ++r) {
    const uint32_t bits = rows[r];
    if (bits == 0) continue;
    uint32_t* dst = out + (y0 + r) * Screen::kWidth + x0;
    for (int x = 0; x < width; ++x) {
      if (bits & (top_bit >> x)) dst[x] = colour;
    }
  }
}

void ComposeText(const Screen& screen, const std::array<uint32_t, 8>& colours, uint32_t* out) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kColumns; ++col) {
      const TextCell& cell = screen.Cell(row, col);
      if (cell.part == 2 || (cell.part == 0 && cell.code == ' ')) continue;
      const int x0 = (col - 1) * 8;
      const int y0 = (row - 1) * 16;
      const uint32_t colour = colours[cell.colour & 7];
      if (cell.part == 0) {
        DrawGlyph(HalfWidthGlyph(uint8_t(cell.code)), 8, 0x80, x0, y0, colour, out);
      } else {
        const int width = col < Screen::kColumns ? 16 : 8;
        DrawGlyph(FullWidthGlyph(cell.code), width, 0x8000, x0, y0, colour, out);
      }
    }
  }
}

template <typename Word>
void ComposeWords(const Screen& screen, Word word, uint32_t* out) {
  Argb page = PaletteArgb(screen);
  for (uint32_t& c : page) c = word(c);
  std::array<uint32_t, 8> text{};
  for (int i = 0; i < 8; ++i) text[i] = word(TextArgb(i));
  ComposePage(screen, page, out);
  ComposeText(screen, text, out);
}

// The word whose bytes in memory are R, G, B, A.
constexpr uint32_t CanvasWord(uint32_t argb) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if constexpr (std::endian::native == std::endian::little) return a << 24 | b << 16 | g << 8 | r;
  return r << 24 | g << 16 | b << 8 | a;
}

}  // namespace

void ComposeRgba(const Screen& screen, uint32_t* out) {
  ComposeWords(screen, [](uint32_t argb) { return argb; }, out);
}

void ComposeCanvasWords(const Screen& screen, uint32_t* out) {
  ComposeWords(screen, CanvasWord, out);
}

}  // namespace veld
