// The graphics and text screen: two 640 x 400 pages of 4-bit pixels, a
// 16-entry palette, an optional logical window, a clip viewport and the
// 80 x 25 text layer of Shift-JIS cells shown over the graphics.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veld {

enum class ClearKind { All, Graphics, Text };

// A point as passed to the drawing operations: pixels, or window units when a
// window is set. A relative point is an offset from the first point of the
// operation, in the same units.
struct Point {
  float x = 0;
  float y = 0;
  bool relative = false;
};
inline Point At(float x, float y) { return {x, y, false}; }
inline Point Step(float dx, float dy) { return {dx, dy, true}; }

// One text cell. A full-width character fills two cells: the left one holds
// its code with part 1, the right one the same code with part 2.
struct TextCell {
  uint16_t code = ' ';  // single byte, or the double-byte Shift-JIS code
  uint8_t colour = 7;   // 0..7
  uint8_t part = 0;     // 0 single-width, 1 left half, 2 right half
  bool operator==(const TextCell&) const = default;
};

class Screen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 400;
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kPageSize = kWidth * kHeight;

  Screen();

  // Program-start state: mode 3, default palette, both pages and text blank.
  void Reset();

  void SetColourMode(int mode);
  void SetScreenPages(std::optional<int> active, std::optional<int> visible);
  void SetPalette(int index, int value);
  void SetWindow(float x1, float y1, float x2, float y2, bool y_down);
  void SetViewport(int x1, int y1, int x2, int y2, std::optional<int> fill,
                   std::optional<int> border);
  void ResetViewport();
  void DrawLine(Point p1, Point p2, int colour);
  void DrawBox(Point p1, Point p2, int colour);
  void FillBox(Point p1, Point p2, int colour);
  // FillBox(At(x1, y1), At(x2, y2), colour), cheaper to call many times.
  void FillBox(float x1, float y1, float x2, float y2, int colour);
  void PaintArea(Point seed, std::string_view tile_pattern, int border);
  void ClearScreen(ClearKind kind);
  // Replaces bit `plane` (0..3) of the pixels that plane bytes offset ...
  // offset + size - 1 of the active page cover: 80 bytes a row, the top bit
  // the leftmost pixel. No window or viewport applies. A plane outside 0..3 or
  // bytes past the plane's end is the argument error, with nothing written.
  static constexpr int kPlaneBytes = kPageSize / 8;
  void WritePlaneBytes(int plane, int offset, std::string_view bytes);

  void LocateText(std::optional<int> row, std::optional<int> column);
  void PrintText(std::string_view sjis, bool line_end);
  void PrintNumber(long value, bool line_end);  // " 5 ", "-12 "
  void SetTextColour(int code);
  void SetTextWindow(int top, int bottom);
  void SetTextWindow();  // the whole screen
  static std::string ToFullWidth(std::string_view sjis);

  // --- The model, for hosts and tests ---------------------------------
  int ColourMode() const { return mode_; }
  int ActivePage() const { return active_; }
  int VisiblePage() const { return visible_; }
  int PaletteValue(int index) const { return palette_[index]; }
  // Palette entry as 12-bit G*256 + R*16 + B, whatever the mode.
  int PaletteGrb(int index) const;
  uint8_t Pixel(int page, int x, int y) const { return pages_[page][y * kWidth + x]; }
  const uint8_t* PageData(int page) const { return pages_[page].data(); }
  const TextCell& Cell(int row, int column) const;  // 1-based
  int CursorRow() const { return cursor_row_; }
  // 81 after a character in column 80: the next character starts a new line.
  int CursorColumn() const { return cursor_col_; }
  int TextColour() const { return text_colour_; }
  struct PixelPoint {
    int x, y;
  };
  PixelPoint CurrentPoint() const { return current_; }

  // --- Presentation ---------------------------------------------------
  // A change of the visible page waits, through this hook, until the previous
  // change has been shown (set by the Platform; empty in bare tests).
  void SetFlipWait(std::function<void()> wait) { flip_wait_ = std::move(wait); }
  bool FlipUnshown() const { return flip_unshown_; }
  void MarkShown() { flip_unshown_ = false; }
  // Moves at every call that may change what the screen shows (drawing on
  // the shown page, text, colours, pages), so a host that has shown the
  // screen at one count need not look at its pixels again while the count
  // stays. Together with Id, which no other screen of the process has, it
  // names one state.
  uint64_t Changes() const { return changes_; }
  uint64_t Id() const { return id_; }

 private:
  using Page = std::array<uint8_t, kPageSize>;
  struct Rect {
    int x1, y1, x2, y2;  // inclusive, ordered
  };
  struct Exact {
    double x, y;  // a point in pixels before rounding
  };
  // Row y + dy is to be explored from x1 to x2; row y was filled there.
  struct Segment {
    int y, x1, x2, dy;
  };

  Exact ToPixels(float x, float y) const;
  Exact VectorToPixels(float dx, float dy) const;
  static PixelPoint Round(Exact e);
  PixelPoint MapSingle(Point p);
  void MapPair(Point p1, Point p2, PixelPoint* a, PixelPoint* b);
  uint8_t ColourIndex(int colour) const;
  uint8_t* ActiveRow(int y) { return pages_[active_].data() + y * kWidth; }
  void Changed() { ++changes_; }
  // Drawing on a page that is not shown changes nothing that shows: the
  // call that shows the page counts.
  void DrewOnActivePage() {
    if (active_ == visible_) ++changes_;
  }
  static Rect ScreenRect() { return {0, 0, kWidth - 1, kHeight - 1}; }
  Rect Viewport() const { return {vx1_, vy1_, vx2_, vy2_}; }
  void FillRect(int x1, int y1, int x2, int y2, uint8_t c, const Rect& clip);
  void Outline(int x1, int y1, int x2, int y2, uint8_t c, const Rect& clip);
  void Line(PixelPoint a, PixelPoint b, uint8_t c, const Rect& clip);
  struct LineSteps {
    int64_t from, first, last, minor_len, den, num;
  };
  void LineInside(const LineSteps& s, bool x_major, uint8_t c);
  void LineClipped(const LineSteps& s, bool x_major, uint8_t c, int lo, int hi);
  void ClearGraphics();
  void ResetPalette();

  // The tile's rows as words whose bytes in memory order are the colour
  // indices of the row's eight pixels.
  struct Tile {
    std::array<uint64_t, 64> words{};
    int rows = 0;
  };
  Tile MakeTile(std::string_view tile_pattern) const;
  // PaintArea's working state, kept between calls so a fill allocates nothing.
  struct Fill;
  static constexpr int kRowWords = kWidth / 64;

  void ClearText(int top, int bottom);
  void ScrollTextWindow();
  void NewLine();
  void PutChar(uint16_t code, int width);
  void PutCell(int row, int column, TextCell cell);

  std::array<Page, 2> pages_{};
  std::array<int, 16> palette_{};
  int mode_ = 3;
  int active_ = 0;
  int visible_ = 0;
  bool window_set_ = false;
  float wx1_ = 0, wy1_ = 0, wx2_ = 0, wy2_ = 0;
  bool window_y_down_ = false;
  int vx1_ = 0, vy1_ = 0, vx2_ = kWidth - 1, vy2_ = kHeight - 1;
  PixelPoint current_{320, 200};
  std::array<TextCell, kColumns * kRows> text_{};
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  int text_colour_ = 7;
  int text_top_ = 1;
  int text_bottom_ = kRows;
  bool flip_unshown_ = false;
  uint64_t changes_ = 0;
  const uint64_t id_;
  std::function<void()> flip_wait_;
  // Bit x % 64 of word x / 64 of a row: pixel x is open (in the viewport, not
  // of the border colour, not yet filled), once the row's built flag says it
  // has been read from the page during this fill.
  std::vector<uint64_t> paint_open_;
  std::vector<uint8_t> paint_built_;
  std::vector<Segment> paint_stack_;
};

// Colour-mode-3 palette at program start and after every mode change.
extern const std::array<int, 16> kDefaultPalette;

}  // namespace veld
