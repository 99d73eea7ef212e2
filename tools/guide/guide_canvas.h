// A picture in 24-bit colour to draw the guide on: the frame pasted in,
// lines, boxes, and text in the game's own 8 x 16 and 16 x 16 glyphs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veld::guide {

using Rgb = uint32_t;  // 0xRRGGBB

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // A picture of 0xAARRGGBB words (ComposeRgba's form) with its top left at (x, y).
  void Paste(const uint32_t* rgba, int width, int height, int x, int y);
  // A line `thickness` pixels wide (a square pen) from a to b, ends included.
  void Line(int x0, int y0, int x1, int y1, int thickness, Rgb colour);
  void Outline(int x0, int y0, int x1, int y1, Rgb colour);
  void Fill(int x0, int y0, int x1, int y1, Rgb colour);
  // UTF-8 text with its top left at (x, y); the glyphs' pixels only.
  void Text(int x, int y, std::string_view utf8, Rgb colour);
  static int TextWidth(std::string_view utf8);

  // As a PNG (the same picture, the same bytes), written all or nothing;
  // false with the reason.
  bool Save(const std::filesystem::path& path, std::string& error) const;

 private:
  void Put(int x, int y, Rgb colour);

  int width_, height_;
  std::vector<Rgb> pixels_;
};

}  // namespace veld::guide
