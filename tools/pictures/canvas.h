// Drawing helpers for the ending's pictures, built only from the screen's own
// operations (boxes, lines, viewports and tiled flood fills) on the active page.
// Shapes drawn later cover earlier ones, so a scene is painted far to near.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "platform/screen.h"

namespace veld::pictures {

// A 4-row tile mixing two colours: `mask` rows give the pixels of colour b.
std::string TwoColourTile(int a, int b, const std::array<uint8_t, 4>& mask);
// The usual mixes: a quarter, half or three quarters of colour b.
std::string Mix(int a, int b, int quarters);

class Canvas {
 public:
  explicit Canvas(Screen& screen) : screen_(screen) {}

  void Box(int x1, int y1, int x2, int y2, int colour);
  // Every pixel of the rectangle from the tile.
  void TiledBox(int x1, int y1, int x2, int y2, const std::string& tile);
  // Horizontal bands from y1 to y2 through the colours, each step dithered.
  void Gradient(int y1, int y2, const std::vector<int>& colours);
  // Every pixel whose centre lies inside the polygon (even-odd rule) from
  // the tile, row by row, whatever was there before.
  void Polygon(const std::vector<std::array<float, 2>>& corners, const std::string& tile);
  void Disc(int cx, int cy, int radius, int colour);
  // The disc at (cx, cy) less the disc of the same radius at (cx + dx, cy + dy).
  void Crescent(int cx, int cy, int radius, int dx, int dy, int colour);
  void Line(float x1, float y1, float x2, float y2, int colour);
  // A sprite image with its bottom-left at (x, bottom), `cell` pixels a
  // square, its colours through `colour_of` (0 stays transparent).
  void Sprite(const SpriteImage& image, int x, int bottom, int cell,
              const std::array<int, 16>& colour_of, bool mirrored = false);

 private:
  Screen& screen_;
};

}  // namespace veld::pictures
