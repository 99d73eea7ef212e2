/*
 * Keeps the picture as one row-major array of colour words. Shapes, pasted frames and text all end
 * in Put, which drops pixels outside the picture, so callers may draw across the edges. Outline
 * draws with Line, and Line stamps its pen with Fill. Text is converted to Shift-JIS and split
 * into characters, whose glyph bits are set one pixel at a time. Later calls overwrite earlier
 * ones, so call order decides what stays visible until Save writes the array out.
 */
#include "tools/guide/guide_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"
#include "platform/host/common/png.h"
#include "platform/sjis.h"

namespace veld::guide {
namespace {

constexpr int kHalfWidth = 8, kFullWidth = 16, kGlyphRows = 16;

// Calls f(glyph_code, double_byte) for each character of Shift-JIS text.
template <typename F>
void ForEachCharacter(const std::string& sjis, F f) {
  for (size_t i = 0; i < sjis.size();) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    // A lead byte that ends the text has no second byte to pair with, so it is passed on as a
    // single-byte character.
    if (IsSjisLead(lead) && i + 1 < sjis.size()) {
      f(static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(sjis[i + 1])), true);
      i += 2;
    } else {
      f(lead, false);
      ++i;
    }
  }
}

}  // namespace

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), background) {}

void Canvas::Put(int x, int y, Rgb colour) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_)
    pixels_[static_cast<size_t>(y * width_ + x)] = colour;
}

void Canvas::Paste(const uint32_t* rgba, int width, int height, int x, int y) {
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) Put(x + c, y + r, rgba[r * width + c] & 0xFFFFFF);
}

// Bresenham's line, with a square pen.
void Canvas::Line(int x0, int y0, int x1, int y1, int thickness, Rgb colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // The pen's offsets from the line: thickness 3 gives -1 to 1, while 2 gives -1 to 0, so an even
  // pen leans up and left.
  const int lo = -(thickness / 2), hi = lo + thickness - 1;
  for (int err = dx + dy;;) {
    Fill(x0 + lo, y0 + lo, x0 + hi, y0 + hi, colour);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    // Both tests use the e2 taken before either update, so one pass can step diagonally. From (0,
    // 0) to (2, 1), err starts at 1 and e2 = 2 passes both tests, giving (1, 1); then e2 = 4 moves
    // x alone to (2, 1).
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void Canvas::Outline(int x0, int y0, int x1, int y1, Rgb colour) {
  Line(x0, y0, x1, y0, 1, colour);
  Line(x0, y1, x1, y1, 1, colour);
  Line(x0, y0, x0, y1, 1, colour);
  Line(x1, y0, x1, y1, 1, colour);
}

void Canvas::Fill(int x0, int y0, int x1, int y1, Rgb colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Put(x, y, colour);
}

void Canvas::Text(int x, int y, std::string_view utf8, Rgb colour) {
  ForEachCharacter(Sjis(utf8), [&](uint16_t code, bool full) {
    for (int r = 0; r < kGlyphRows; ++r) {
      if (full) {
        const uint16_t bits = FullWidthGlyph(code)[static_cast<size_t>(r)];
        for (int c = 0; c < kFullWidth; ++c)
          if (bits & (0x8000 >> c)) Put(x + c, y + r, colour);
      } else {
        const uint8_t bits = HalfWidthGlyph(static_cast<uint8_t>(code))[static_cast<size_t>(r)];
        for (int c = 0; c < kHalfWidth; ++c)
          if (bits & (0x80 >> c)) Put(x + c, y + r, colour);
      }
    }
    // The advance must match the one in TextWidth, or labels placed by their measured width would
    // shift.
    x += full ? kFullWidth : kHalfWidth;
  });
}

int Canvas::TextWidth(std::string_view utf8) {
  int width = 0;
  ForEachCharacter(Sjis(utf8),
                   [&](uint16_t, bool full) { width += full ? kFullWidth : kHalfWidth; });
  return width;
}

bool Canvas::Save(const std::filesystem::path& path, std::string& error) const {
  return SavePicturePng(pixels_.data(), width_, height_, path, &error);
}

}  // namespace veld::guide
