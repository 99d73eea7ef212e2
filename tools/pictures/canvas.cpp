/*
 * Draws filled shapes, gradients and sprites on a screen of 16 colours, in plain colours or in
 * patterns that mix two of them. Mix picks a pattern and TwoColourTile encodes it; Gradient and
 * Polygon pass such tiles to TiledBox, while Disc, Crescent and Sprite build their shapes from
 * plain Box calls. TiledBox sets the screen's viewport for its fill and resets it afterwards.
 */
#include "tools/pictures/canvas.h"

#include <algorithm>
#include <cmath>

namespace veld::pictures {

// A set mask bit shows b, a clear one a. Each mask byte is one row of 8 pixels and yields four
// bytes, one per colour bit, lowest first: a=1, b=2, mask 0x88 gives 77 88 00 00 in hex.
std::string TwoColourTile(int a, int b, const std::array<uint8_t, 4>& mask) {
  std::string tile;
  for (uint8_t m : mask) {
    for (int k = 0; k < 4; ++k) {
      const uint8_t from_a = (a >> k & 1) ? static_cast<uint8_t>(~m) : 0;
      const uint8_t from_b = (b >> k & 1) ? m : 0;
      tile += static_cast<char>(from_a | from_b);
    }
  }
  return tile;
}

// Of the 32 pixels in a tile, b gets 0, 4, 16, 28 or 32, so the steps are not even quarters.
std::string Mix(int a, int b, int quarters) {
  switch (quarters) {
    case 0: return TwoColourTile(a, b, {0, 0, 0, 0});
    case 1: return TwoColourTile(a, b, {0x88, 0x00, 0x22, 0x00});
    case 2: return TwoColourTile(a, b, {0xAA, 0x55, 0xAA, 0x55});
    case 3: return TwoColourTile(a, b, {0x77, 0xFF, 0xDD, 0xFF});
    default: return TwoColourTile(a, b, {0xFF, 0xFF, 0xFF, 0xFF});
  }
}

void Canvas::Box(int x1, int y1, int x2, int y2, int colour) {
  screen_.FillBox(At(static_cast<float>(x1), static_cast<float>(y1)),
                  At(static_cast<float>(x2), static_cast<float>(y2)), colour);
}

// Inside a viewport cleared to colour 0 nothing has the border colour 1, so
// the fill reaches every pixel of it.
void Canvas::TiledBox(int x1, int y1, int x2, int y2, const std::string& tile) {
  // A box wholly off the screen shrinks to a line at the edge instead of vanishing, so callers
  // must skip empty spans.
  x1 = std::clamp(x1, 0, Screen::kWidth - 1);
  x2 = std::clamp(x2, 0, Screen::kWidth - 1);
  y1 = std::clamp(y1, 0, Screen::kHeight - 1);
  y2 = std::clamp(y2, 0, Screen::kHeight - 1);
  screen_.SetViewport(x1, y1, x2, y2, 0, std::nullopt);
  screen_.PaintArea(At(static_cast<float>(x1), static_cast<float>(y1)), tile, 1);
  screen_.ResetViewport();
}

void Canvas::Gradient(int y1, int y2, const std::vector<int>& colours) {
  // Four bands per colour pair plus one of the pure last colour: 3 colours give 9 bands. Over rows
  // 0 to 399 the first two are 0-43 and 44-87, without a gap.
  const int bands = static_cast<int>(colours.size() - 1) * 4 + 1;
  for (int i = 0; i < bands; ++i) {
    const int top = y1 + (y2 - y1 + 1) * i / bands;
    const int bottom = y1 + (y2 - y1 + 1) * (i + 1) / bands - 1;
    const size_t c = static_cast<size_t>(i / 4);
    const int next = colours[std::min(c + 1, colours.size() - 1)];
    TiledBox(0, top, Screen::kWidth - 1, bottom, Mix(colours[c], next, i % 4));
  }
}

// Fills by the even-odd rule, row by row; corners must not be empty. With whole-number corners the
// lowest row stays undrawn: 10 to 20 fills rows 10 to 19.
void Canvas::Polygon(const std::vector<std::array<float, 2>>& corners, const std::string& tile) {
  float top = corners.front()[1], bottom = top;
  for (const auto& p : corners) top = std::min(top, p[1]), bottom = std::max(bottom, p[1]);
  const int y1 = std::max(0, static_cast<int>(std::ceil(top)));
  const int y2 = std::min(Screen::kHeight - 1, static_cast<int>(std::floor(bottom)));
  std::vector<float> xs;
  for (int row = y1; row <= y2; ++row) {
    const auto y = static_cast<float>(row);
    xs.clear();
    for (size_t i = 0; i < corners.size(); ++i) {
      const auto& a = corners[i];
      const auto& b = corners[(i + 1) % corners.size()];
      // Half-open in y, so a corner on the row counts once.
      if ((a[1] <= y) == (b[1] <= y)) continue;
      // Horizontal edges were skipped above, so the divisor is never zero.
      xs.push_back(a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const int x1 = std::max(0, static_cast<int>(std::ceil(xs[i])));
      const int x2 = std::min(Screen::kWidth - 1, static_cast<int>(std::floor(xs[i + 1])));
      if (x1 <= x2) TiledBox(x1, row, x2, row, tile);
    }
  }
}

void Canvas::Disc(int cx, int cy, int radius, int colour) {
  for (int dy = -radius; dy <= radius; ++dy) {
    // Truncated: radius 5 at dy 3 gives half 4, a run of 9 pixels.
    const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    Box(cx - half, cy + dy, cx + half, cy + dy, colour);
  }
}

void Canvas::Crescent(int cx, int cy, int radius, int dx, int dy, int colour) {
  const auto half = [radius](int d) {
    return static_cast<int>(std::sqrt(static_cast<double>(radius * radius - d * d)));
  };
  for (int y = cy - radius; y <= cy + radius; ++y) {
    const int a1 = cx - half(y - cy), a2 = cx + half(y - cy);
    // The shifted disc misses this row, so it is drawn whole; going on would take the root of a
    // negative number.
    if (std::abs(y - cy - dy) > radius) {
      Box(a1, y, a2, y, colour);
      continue;
    }
    const int b1 = cx + dx - half(y - cy - dy), b2 = cx + dx + half(y - cy - dy);
    // With radius 5, dx 3 and dy 0, the middle row keeps only cx-5 to cx-3.
    if (a1 < b1) Box(a1, y, std::min(a2, b1 - 1), y, colour);
    if (b2 < a2) Box(std::max(a1, b2 + 1), y, a2, y, colour);
  }
}

void Canvas::Line(float x1, float y1, float x2, float y2, int colour) {
  screen_.DrawLine(At(x1, y1), At(x2, y2), colour);
}

void Canvas::Sprite(const SpriteImage& image, int x, int bottom, int cell,
                    const std::array<int, 16>& colour_of, bool mirrored) {
  for (int c = 0; c < kSpriteColumns; ++c) {
    const int column = mirrored ? kSpriteColumns - 1 - c : c;
    for (int r = 0; r < kSpriteRows; ++r) {
      const int colour = image[column][r];
      if (colour == 0) continue;
      const int left = x + c * cell;
      // Row 0 is the image's lowest: with cell 3 and bottom 99 it covers 97 to 99.
      const int top = bottom - (r + 1) * cell + 1;
      Box(left, top, left + cell - 1, top + cell - 1, colour_of[colour & 15]);
    }
  }
}

}  // namespace veld::pictures
