// The text layer's bitmap font, compiled in: 8 x 16 glyphs for single-byte
// codes (JIS X 0201, half-width katakana included) and 16 x 16 glyphs for
// Shift-JIS double-byte codes (JIS X 0208). Codes the font lacks show a box.
#pragma once

#include <cstdint>
#include <span>

namespace veld {

// 16 rows, top first; bit 7 is the leftmost pixel.
using HalfGlyph = std::span<const uint8_t, 16>;
// 16 rows, top first; bit 15 is the leftmost pixel.
using FullGlyph = std::span<const uint16_t, 16>;

HalfGlyph HalfWidthGlyph(uint8_t code);
FullGlyph FullWidthGlyph(uint16_t sjis);

bool HasHalfWidthGlyph(uint8_t code);
bool HasFullWidthGlyph(uint16_t sjis);

// JIS X 0208 row and cell (each 1..94) of a Shift-JIS double-byte code
// (lead byte << 8 | trail byte); false when the code has none.
bool SjisToJis(uint16_t sjis, int* row, int* cell);

}  // namespace veld
