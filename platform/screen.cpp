// The graphics side of the screen: pages, palette, window mapping, viewport,
// lines, boxes and clearing. The flood fill is in paint_area.cpp, the text
// layer in text.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/cpu_features.h"
#include "platform/errors.h"
#include "platform/plane_bits.h"

namespace veld {

const std::array<int, 16> kDefaultPalette = {
    0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
    0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA,
};

namespace {

// Points are held within this many pixels of the screen, so that the line
// arithmetic stays inside 64 bits; nothing that far off is ever visible.
constexpr double kFar = 1 << 29;

void Order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

// memset, without its call for the short runs most boxes and spans are.
void FillBytes(uint8_t* p, uint8_t c, size_t n) {
  if (n > 64) {
    std::memset(p, c, n);
  } else if (n >= 8) {
    const uint64_t v = c * 0x0101010101010101ull;
    for (size_t i = 0; i + 8 <= n; i += 8) std::memcpy(p + i, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
  } else if (n >= 4) {
    const uint32_t v = c * 0x01010101u;
    std::memcpy(p, &v, 4);
    std::memcpy(p + n - 4, &v, 4);
  } else if (n >= 2) {
    const uint16_t v = uint16_t(c * 0x0101u);
    std::memcpy(p, &v, 2);
    std::memcpy(p + n - 2, &v, 2);
  } else if (n == 1) {
    *p = c;  // a byte loop here would become a call of memset
  }
}

// Rows of n >= 32 bytes, kWidth apart, thirty-two bytes a store.
#ifdef VELD_X86_AVX2
__attribute__((target("avx2"))) void FillRowsAvx2(uint8_t* row, size_t n, int rows, uint8_t c) {
  const __m256i v = _mm256_set1_epi8(static_cast<char>(c));
  for (int r = 0; r < rows; ++r, row += Screen::kWidth) {
    for (size_t i = 0; i + 32 <= n; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + n - 32), v);
  }
}
#endif

bool IsPage(std::optional<int> p) { return !p || *p == 0 || *p == 1; }

bool OnScreen(int x, int y) {
  return x >= 0 && x < Screen::kWidth && y >= 0 && y < Screen::kHeight;
}

// floor(n / d) for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

}  // namespace

namespace {
std::atomic<uint64_t> screens_made{0};
}  // namespace

Screen::Screen()
    : id_(++screens_made), paint_open_(size_t(kHeight) * kRowWords), paint_built_(kHeight) {
  Reset();
}

void Screen::Reset() {
  Changed();
  mode_ = 3;
  ResetPalette();
  for (auto& page : pages_) page.fill(0);
  active_ = 0;
  visible_ = 0;
  window_set_ = false;
  ResetViewport();
  text_.fill(TextCell{});
  cursor_row_ = 1;
  cursor_col_ = 1;
  text_colour_ = 7;
  text_top_ = 1;
  text_bottom_ = kRows;
  flip_unshown_ = false;
}

// --- Mode, pages, palette ----------------------------------------------

void Screen::ResetPalette() {
  if (mode_ == 3) {
    palette_ = kDefaultPalette;
  } else {
    for (int i = 0; i < 16; ++i) palette_[i] = i & 7;
  }
}

void Screen::SetColourMode(int mode) {
  Changed();
  if (mode != 0 && mode != 3) ThrowArgumentError();
  if (mode == mode_) return;
  mode_ = mode;
  for (auto& page : pages_) page.fill(0);
  text_.fill(TextCell{});
  ResetPalette();
}

void Screen::SetScreenPages(std::optional<int> active, std::optional<int> visible) {
  Changed();
  if (!IsPage(active) || !IsPage(visible)) ThrowArgumentError();
  // Only the active page given: the same page is shown.
  const int shown = visible ? *visible : active ? *active : visible_;
  if (active) active_ = *active;
  if (shown == visible_) return;
  if (flip_unshown_ && flip_wait_) flip_wait_();
  visible_ = shown;
  flip_unshown_ = true;
}

void Screen::SetPalette(int index, int value) {
  Changed();
  const int last_index = mode_ == 0 ? 7 : 15;
  const int last_value = mode_ == 0 ? 7 : 4095;
  if (index < 0 || index > last_index || value < -1 || value > last_value) ThrowArgumentError();
  if (value == -1) return;
  palette_[index] = value;
  if (mode_ == 0) palette_[index + 8] = value;  // stray pixels 8..15 show as 0..7
}

int Screen::PaletteGrb(int index) const {
  const int v = palette_[index];
  if (mode_ == 3) return v;
  return (v & 4 ? 0xF00 : 0) | (v & 2 ? 0x0F0 : 0) | (v & 1 ? 0x00F : 0);
}

uint8_t Screen::ColourIndex(int colour) const {
  return static_cast<uint8_t>(colour & (mode_ == 0 ? 7 : 15));
}

// --- Coordinates -------------------------------------------------------

void Screen::SetWindow(float x1, float y1, float x2, float y2, bool y_down) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
      x1 == x2 || y1 == y2 || !std::isfinite(x2 - x1) || !std::isfinite(y2 - y1)) {
    ThrowArgumentError();
  }
  wx1_ = std::min(x1, x2);
  wx2_ = std::max(x1, x2);
  wy1_ = std::min(y1, y2);
  wy2_ = std::max(y1, y2);
  window_y_down_ = y_down;
  window_set_ = true;
}

// The window spans the whole screen whatever the viewport: x1 is column 0,
// x2 column 639; y2 is row 0 (y up) or row 399 (y down). The machine maps in
// single precision, step by step, so a point can land just short of a half.
Screen::Exact Screen::ToPixels(float x, float y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) ThrowArgumentError();
  if (!window_set_) return {x, y};
  const float px = (x - wx1_) * float(kWidth - 1) / (wx2_ - wx1_);
  const float py = window_y_down_ ? (y - wy1_) * float(kHeight - 1) / (wy2_ - wy1_)
                                  : (wy2_ - y) * float(kHeight - 1) / (wy2_ - wy1_);
  return {px, py};
}

Screen::Exact Screen::VectorToPixels(float dx, float dy) const {
  if (!std::isfinite(dx) || !std::isfinite(dy)) ThrowArgumentError();
  if (!window_set_) return {dx, dy};
  const float px = dx * float(kWidth - 1) / (wx2_ - wx1_);
  const float py = (window_y_down_ ? dy : -dy) * float(kHeight - 1) / (wy2_ - wy1_);
  return {px, py};
}

// Nearest pixel, exact halves to the even neighbour: adding and taking away
// 1.5 * 2^52 leaves no fraction bits, so the addition itself rounds, to even
// in the default rounding mode, as nearbyint does (without a library call).
Screen::PixelPoint Screen::Round(Exact e) {
  auto one = [](double v) {
    constexpr double kShift = 6755399441055744.0;
    return static_cast<int>((std::clamp(v, -kFar, kFar) + kShift) - kShift);
  };
  return {one(e.x), one(e.y)};
}

// A relative single point is an offset from CurrentPoint.
Screen::PixelPoint Screen::MapSingle(Point p) {
  if (p.relative) {
    const Exact d = VectorToPixels(p.x, p.y);
    current_ = Round({current_.x + d.x, current_.y + d.y});
  } else {
    current_ = Round(ToPixels(p.x, p.y));
  }
  return current_;
}

// A relative second point is added in window units before the mapping.
void Screen::MapPair(Point p1, Point p2, PixelPoint* a, PixelPoint* b) {
  *a = MapSingle(p1);
  if (!p2.relative) {
    *b = Round(ToPixels(p2.x, p2.y));
  } else if (!p1.relative) {
    *b = Round(ToPixels(p1.x + p2.x, p1.y + p2.y));
  } else {
    const Exact d = VectorToPixels(p2.x, p2.y);
    *b = Round({a->x + d.x, a->y + d.y});
  }
  current_ = *b;
}

// --- Viewport ----------------------------------------------------------

void Screen::SetViewport(int x1, int y1, int x2, int y2, std::optional<int> fill,
                         std::optional<int> border) {
  Changed();
  if (!OnScreen(x1, y1) || !OnScreen(x2, y2)) ThrowArgumentError();
  Order(x1, x2);
  Order(y1, y2);
  if (fill) FillRect(x1, y1, x2, y2, ColourIndex(*fill), ScreenRect());
  // The border lies one pixel outside the clip box, so later drawing never
  // touches it.
  if (border) Outline(x1 - 1, y1 - 1, x2 + 1, y2 + 1, ColourIndex(*border), ScreenRect());
  vx1_ = x1;
  vy1_ = y1;
  vx2_ = x2;
  vy2_ = y2;
  current_ = {320, 200};
}

void Screen::ResetViewport() {
  Changed();
  vx1_ = 0;
  vy1_ = 0;
  vx2_ = kWidth - 1;
  vy2_ = kHeight - 1;
  current_ = {320, 200};
}

// --- Drawing -----------------------------------------------------------

void Screen::FillRect(int x1, int y1, int x2, int y2, uint8_t c, const Rect& clip) {
  Order(x1, x2);
  Order(y1, y2);
  x1 = std::max(x1, clip.x1);
  x2 = std::min(x2, clip.x2);
  y1 = std::max(y1, clip.y1);
  y2 = std::min(y2, clip.y2);
  if (x1 > x2 || y1 > y2) return;
  const size_t n = size_t(x2 - x1 + 1);
  if (n == 1) {  // a column, as the viewport's border has two of
    for (int y = y1; y <= y2; ++y) ActiveRow(y)[x1] = c;
    return;
  }
#ifdef VELD_X86_AVX2
  if (n >= 32 && HasAvx2()) return FillRowsAvx2(ActiveRow(y1) + x1, n, y2 - y1 + 1, c);
#endif
  for (int y = y1; y <= y2; ++y) FillBytes(ActiveRow(y) + x1, c, n);
}

void Screen::Outline(int x1, int y1, int x2, int y2, uint8_t c, const Rect& clip) {
  FillRect(x1, y1, x2, y1, c, clip);
  FillRect(x1, y2, x2, y2, c, clip);
  FillRect(x1, y1, x1, y2, c, clip);
  FillRect(x2, y1, x2, y2, c, clip);
}

// Along the longer axis every step sets one pixel; the other coordinate is
// rounded (halves toward larger values) from the start at the smaller end,
// so a line covers the same pixels whichever way it is drawn. Only the steps
// inside the clip box are visited: the rounding is worked out once for the
// first of them and then carried forward as a remainder.
void Screen::Line(PixelPoint a, PixelPoint b, uint8_t c, const Rect& clip) {
  const int64_t dx = int64_t(b.x) - a.x;
  const int64_t dy = int64_t(b.y) - a.y;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  if (x_major ? dx < 0 : dy < 0) std::swap(a, b);
  const int64_t major_len = std::max<int64_t>(1, x_major ? std::abs(dx) : std::abs(dy));
  const int64_t minor_len = x_major ? int64_t(b.y) - a.y : int64_t(b.x) - a.x;
  const int64_t start = x_major ? a.x : a.y;
  const int64_t end = x_major ? b.x : b.y;
  const int64_t first = std::max<int64_t>(start, x_major ? clip.x1 : clip.y1);
  const int64_t last = std::min<int64_t>(end, x_major ? clip.x2 : clip.y2);
  if (first > last) return;
  // minor offset at step t = floor((2 t minor_len + major_len) / (2 major_len))
  const int64_t den = 2 * major_len;
  const int64_t num = 2 * (first - start) * minor_len + major_len;
  const LineSteps steps{x_major ? a.y : a.x, first, last, minor_len, den, num};
  // The minor coordinate lies between the ends': with both inside the clip
  // box's range, no step is tested.
  const int lo = x_major ? clip.y1 : clip.x1, hi = x_major ? clip.y2 : clip.x2;
  const int minor_a = x_major ? a.y : a.x, minor_b = x_major ? b.y : b.x;
  if (std::min(minor_a, minor_b) >= lo && std::max(minor_a, minor_b) <= hi) {
    LineInside(steps, x_major, c);
  } else {
    LineClipped(steps, x_major, c, lo, hi);
  }
}

// Steps first .. last of the major axis; the minor coordinate starts at
// from + floor(num / den) and moves by one whenever the remainder, carried
// forward by 2 minor_len a step, leaves 0 .. den - 1.
void Screen::LineInside(const LineSteps& s, bool x_major, uint8_t c) {
  const int64_t q = FloorDiv(s.num, s.den);
  int64_t rem = s.num - q * s.den;
  const int64_t minor = s.from + q;
  const int64_t add = 2 * s.minor_len;
  // Through the page: a major step and a minor step as offsets.
  const ptrdiff_t major_step = x_major ? 1 : kWidth;
  const ptrdiff_t minor_step = (x_major ? kWidth : 1) * (add < 0 ? -1 : 1);
  uint8_t* page = pages_[active_].data();
  ptrdiff_t at = x_major ? minor * kWidth + s.first : s.first * kWidth + minor;
  for (int64_t m = s.first; m <= s.last; ++m, at += major_step) {
    page[at] = c;
    rem += add;
    if (rem >= s.den) {
      rem -= s.den;
      at += minor_step;
    } else if (rem < 0) {
      rem += s.den;
      at += minor_step;
    }
  }
}

void Screen::LineClipped(const LineSteps& s, bool x_major, uint8_t c, int lo, int hi) {
  const int64_t q = FloorDiv(s.num, s.den);
  int64_t rem = s.num - q * s.den;
  int64_t minor = s.from + q;
  for (int64_t m = s.first; m <= s.last; ++m) {
    if (minor >= lo && minor <= hi) {
      if (x_major)
        ActiveRow(int(minor))[m] = c;
      else
        ActiveRow(int(m))[minor] = c;
    }
    rem += 2 * s.minor_len;
    if (rem >= s.den) {
      rem -= s.den;
      ++minor;
    } else if (rem < 0) {
      rem += s.den;
      --minor;
    }
  }
}

void Screen::DrawLine(Point p1, Point p2, int colour) {
  DrewOnActivePage();
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  Line(a, b, ColourIndex(colour), Viewport());
}

void Screen::DrawBox(Point p1, Point p2, int colour) {
  DrewOnActivePage();
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  Outline(a.x, a.y, b.x, b.y, ColourIndex(colour), Viewport());
}

void Screen::FillBox(Point p1, Point p2, int colour) {
  DrewOnActivePage();
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  FillRect(a.x, a.y, b.x, b.y, ColourIndex(colour), Viewport());
}

void Screen::FillBox(float x1, float y1, float x2, float y2, int colour) {
  FillBox(At(x1, y1), At(x2, y2), colour);
}

// --- Plane bytes -------------------------------------------------------

void Screen::WritePlaneBytes(int plane, int offset, std::string_view bytes) {
  DrewOnActivePage();
  if (plane < 0 || plane > 3 || offset < 0 || offset > kPlaneBytes ||
      bytes.size() > static_cast<size_t>(kPlaneBytes - offset)) {
    ThrowArgumentError();
  }
  // Eight pixels a byte, as one word.
  const uint64_t keep = ~(0x0101010101010101ull << plane);
  uint8_t* pixels = pages_[active_].data() + static_cast<size_t>(offset) * 8;
  for (char c : bytes) {
    uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    word = (word & keep) | kPlaneBits.Of(static_cast<uint8_t>(c)) << plane;
    std::memcpy(pixels, &word, sizeof word);
    pixels += 8;
  }
}

// --- Clearing ----------------------------------------------------------

void Screen::ClearGraphics() { FillRect(vx1_, vy1_, vx2_, vy2_, 0, Viewport()); }

void Screen::ClearScreen(ClearKind kind) {
  if (kind == ClearKind::Graphics) {
    DrewOnActivePage();
  } else {
    Changed();
  }
  if (kind != ClearKind::Text) ClearGraphics();
  if (kind == ClearKind::All) {
    ClearText(1, kRows);
    cursor_row_ = 1;
    cursor_col_ = 1;
  } else if (kind == ClearKind::Text) {
    ClearText(text_top_, text_bottom_);
    cursor_row_ = text_top_;
    cursor_col_ = 1;
  }
}

}  // namespace veld
