// What the display shows: the visible page through the palette, with the
// text layer's glyphs in their fixed colours over it.
#pragma once

#include <cstdint>

namespace veld {

class Screen;

// Writes 640 x 400 pixels, row by row, as 0xAARRGGBB words (alpha 0xFF).
void ComposeRgba(const Screen& screen, uint32_t* out);
// The same picture without processor-specific instructions, as builds for
// other processors (and a browser's module built without SIMD) compose it.
void ComposeRgbaPortable(const Screen& screen, uint32_t* out);

// The same picture as words whose bytes in memory are R, G, B, A: a browser
// canvas's image data, which a page then draws as it is.
void ComposeCanvasWords(const Screen& screen, uint32_t* out);
// Only the 16 pixel rows of each text row first_row to last_row (1 to 25),
// each where it is in the picture `out`; the rest of `out` is left alone.
void ComposeCanvasRows(const Screen& screen, int first_row, int last_row, uint32_t* out);
// In those bands only each band's own span of pixels, spans[i] for text row
// first_row + i, from x0 to x1 (widened to whole groups of 16), and nothing
// of a band whose span is empty (x0 >= x1); for a picture `out` that holds
// the screen's pixels already wherever they have not changed: a glyph that
// straddles a span's edge is drawn whole, over pixels that show it already.
struct BandSpan {
  int x0 = 0, x1 = 0;
};
void ComposeCanvasSpans(const Screen& screen, int first_row, int last_row, const BandSpan* spans,
                        uint32_t* out);

// The same picture as 640 x 400 colour indices, for a page that looks the
// colours up itself (on a graphics card): the page's index 0..15, or
// kTextIndex + the text colour where a glyph pixel shows.
constexpr int kTextIndex = 16;
constexpr int kIndexColours = kTextIndex + 8;
void ComposeIndexBytes(const Screen& screen, uint8_t* out);
void ComposeIndexRows(const Screen& screen, int first_row, int last_row, uint8_t* out);
// The kIndexColours colours those indices show, as canvas words.
void IndexCanvasWords(const Screen& screen, uint32_t* out);

}  // namespace veld
