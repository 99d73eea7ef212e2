// veld-contact-sheet: draws every image of VELDRAKE.DAT on one PNG, so the
// art can be judged as a whole.
//   veld-contact-sheet [--scale N] [--columns N] [--first N] [--last N] DAT OUT.png
// Each tile shows the image number, the image enlarged N times (default 6)
// over a checker where it is transparent, and below it the image as the view
// draws it 32, 16 and 8 pixels tall, once over the black background and once
// over the light grey of the painted floors.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kImageCount = 135;
constexpr int kColumns = 9;
constexpr int kRows = 16;

// One image: colour indices [row][column], row 0 the top row.
using Image = std::array<std::array<int, kColumns>, kRows>;

struct Rgb {
  unsigned char r, g, b;
};
static_assert(sizeof(Rgb) == 3, "canvas rows are written to the PNG as packed RGB bytes");

// The game's base palette, written as G, R, B digits. Entry 13 is the wall
// colour that changes every floor; it is shown as a violet that no other
// entry has, so an image that uses it stands out.
Rgb PaletteColour(int index) {
  static const char* const kGrb[16] = {"000", "322", "544", "766", "988", "BAA", "DCC", "FEE",
                                       "C64", "A42", "E8A", "C68", "C00", "88F", "FF8", "F44"};
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  const char* grb = kGrb[index & 15];
  return {static_cast<unsigned char>(digit(grb[1]) * 17),
          static_cast<unsigned char>(digit(grb[0]) * 17),
          static_cast<unsigned char>(digit(grb[2]) * 17)};
}

struct Canvas {
  int width, height;
  std::vector<Rgb> pixels;
  Canvas(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[std::size_t(y) * width + x] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Reads the images as the game does: non-empty lines, a character that is
// not a digit and a missing one are transparent.
bool ReadImages(const std::string& path, std::vector<Image>& images) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (static_cast<int>(images.size()) < kImageCount && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Image image{};
    for (int k = 0; k < kRows * kColumns && k < static_cast<int>(line.size()); ++k) {
      image[k / kColumns][k % kColumns] = HexValue(line[k]);
    }
    images.push_back(image);
  }
  return static_cast<int>(images.size()) == kImageCount;
}

// A 3 x 5 digit font, one row of three bits per entry, top row first.
void DrawNumber(Canvas& canvas, int x, int y, int number, int scale, Rgb colour) {
  static const int kGlyphs[10][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  std::string text = std::to_string(number);
  for (char c : text) {
    const int* glyph = kGlyphs[c - '0'];
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (glyph[row] & (4 >> column))
          canvas.Fill(x + column * scale, y + row * scale, x + (column + 1) * scale - 1,
                      y + (row + 1) * scale - 1, colour);
    x += 4 * scale;
  }
}

void DrawEnlarged(Canvas& canvas, int x, int y, const Image& image, int scale) {
  const Rgb dark{0x30, 0x30, 0x38}, darker{0x20, 0x20, 0x26};
  int square = std::max(1, scale / 2);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          int px = column * scale + dx, py = row * scale + dy;
          int index = image[row][column];
          Rgb c = index ? PaletteColour(index) : ((px / square + py / square) % 2 ? dark : darker);
          canvas.Set(x + px, y + py, c);
        }
      }
    }
  }
}

// Draws the image as the view does for a sprite `height` pixels tall whose
// bottom edge is at `bottom`: cell edges are truncated separately and each
// cell box includes its far edge, so neighbours share a line.
void DrawAsInView(Canvas& canvas, int left, int bottom, const Image& image, int height) {
  double size = height / 16.0;
  int w = static_cast<int>(std::lround(size * 9)), h = static_cast<int>(std::lround(size * 16));
  for (int r = 0; r < kRows; ++r) {
    int y0 = h * r / 16, y1 = h * (r + 1) / 16;
    for (int q = 0; q < kColumns; ++q) {
      int index = image[kRows - 1 - r][q];
      if (index == 0) continue;
      int x0 = w * q / 9, x1 = w * (q + 1) / 9;
      canvas.Fill(left + x0, bottom - y1, left + x1, bottom - y0, PaletteColour(index));
    }
  }
}

// The small views at three heights over one background; returns the width used.
int DrawSmallViews(Canvas& canvas, int x, int y, const Image& image, Rgb background) {
  const int kHeights[] = {32, 16, 8};
  int width = 0;
  for (int height : kHeights) width += height * 9 / 16 + 4;
  canvas.Fill(x, y, x + width, y + 34, background);
  int left = x + 2;
  for (int height : kHeights) {
    DrawAsInView(canvas, left, y + 33, image, height);
    left += height * 9 / 16 + 4;
  }
  return width + 1;
}

struct Layout {
  int scale = 6, columns = 15, first = 1, last = kImageCount;
  int TileWidth() const { return std::max(kColumns * scale, 2 * 38 + 2) + 8; }
  int TileHeight() const { return 14 + kRows * scale + 4 + 35 + 8; }
};

void DrawTile(Canvas& canvas, int x, int y, int number, const Image& image, const Layout& layout) {
  DrawNumber(canvas, x, y, number, 2, Rgb{0xE0, 0xE0, 0xE0});
  DrawEnlarged(canvas, x, y + 14, image, layout.scale);
  int smallY = y + 14 + kRows * layout.scale + 4;
  int used = DrawSmallViews(canvas, x, smallY, image, PaletteColour(0));
  DrawSmallViews(canvas, x + used + 1, smallY, image, PaletteColour(6));
}

Canvas DrawSheet(const std::vector<Image>& images, const Layout& layout) {
  int count = layout.last - layout.first + 1;
  int rows = (count + layout.columns - 1) / layout.columns;
  Canvas canvas(layout.columns * layout.TileWidth() + 8, rows * layout.TileHeight() + 8,
                Rgb{0x50, 0x50, 0x58});
  for (int i = 0; i < count; ++i) {
    int n = layout.first + i;
    DrawTile(canvas, 8 + (i % layout.columns) * layout.TileWidth(),
             8 + (i / layout.columns) * layout.TileHeight(), n, images[n - 1], layout);
  }
  return canvas;
}

bool WritePng(const std::string& path, const Canvas& canvas) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height; ++y) {
    png_write_row(png,
                  reinterpret_cast<png_const_bytep>(&canvas.pixels[std::size_t(y) * canvas.width]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool ParseNumber(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (!*text || *end || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: veld-contact-sheet [--scale N] [--columns N] [--first N] [--last N] "
               "DAT OUT.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Layout layout;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    int* target = arg == "--scale"     ? &layout.scale
                  : arg == "--columns" ? &layout.columns
                  : arg == "--first"   ? &layout.first
                  : arg == "--last"    ? &layout.last
                                       : nullptr;
    if (target) {
      int high = target == &layout.scale ? 32 : kImageCount;
      if (++i >= argc || !ParseNumber(argv[i], 1, high, *target)) return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2 || layout.first > layout.last) return Usage();
  std::vector<Image> images;
  if (!ReadImages(files[0], images)) {
    std::fprintf(stderr, "veld-contact-sheet: %s does not hold %d images\n", files[0].c_str(),
                 kImageCount);
    return 1;
  }
  if (!WritePng(files[1], DrawSheet(images, layout))) {
    std::fprintf(stderr, "veld-contact-sheet: cannot write %s\n", files[1].c_str());
    return 1;
  }
  return 0;
}
