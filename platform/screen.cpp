// The graphics side of the screen: pages, palette, window mapping, viewport,
// lines, boxes, the flood fill and clearing. The text layer is in text.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/errors.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  } else if (n >= 16) {
    uint8_t v[16];
    std::memset(v, c, sizeof v);
    for (size_t i = 0; i + 16 <= n; i += 16) std::memcpy(p + i, v, 16);
    std::memcpy(p + n - 16, v, 16);
  } else if (n >= 8) {
    const uint64_t v = c * 0x0101010101010101ull;
    std::memcpy(p, &v, 8);
    std::memcpy(p + n - 8, &v, 8);
  } else {
    for (size_t i = 0; i < n; ++i) p[i] = c;
  }
}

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

Screen::Screen() : paint_marks_(kPageSize, 0) { Reset(); }

void Screen::Reset() {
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
  if (mode != 0 && mode != 3) ThrowArgumentError();
  if (mode == mode_) return;
  mode_ = mode;
  for (auto& page : pages_) page.fill(0);
  text_.fill(TextCell{});
  ResetPalette();
}

void Screen::SetScreenPages(std::optional<int> active, std::optional<int> visible) {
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
  for (int y = y1; y <= y2; ++y) FillBytes(ActiveRow(y) + x1, c, size_t(x2 - x1 + 1));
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
  int64_t num = 2 * (first - start) * minor_len + major_len;
  int64_t minor = (x_major ? a.y : a.x) + FloorDiv(num, den);
  int64_t rem = num - FloorDiv(num, den) * den;
  // Every pixel lies between the ends, so with both ends inside none is tested.
  const bool inside = a.x >= clip.x1 && a.x <= clip.x2 && a.y >= clip.y1 && a.y <= clip.y2 &&
                      b.x >= clip.x1 && b.x <= clip.x2 && b.y >= clip.y1 && b.y <= clip.y2;
  for (int64_t m = first; m <= last; ++m) {
    const int64_t x = x_major ? m : minor;
    const int64_t y = x_major ? minor : m;
    if (inside || (x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2))
      ActiveRow(int(y))[x] = c;
    rem += 2 * minor_len;
    if (rem >= den) {
      rem -= den;
      ++minor;
    } else if (rem < 0) {
      rem += den;
      --minor;
    }
  }
}

void Screen::DrawLine(Point p1, Point p2, int colour) {
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  Line(a, b, ColourIndex(colour), Viewport());
}

void Screen::DrawBox(Point p1, Point p2, int colour) {
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  Outline(a.x, a.y, b.x, b.y, ColourIndex(colour), Viewport());
}

void Screen::FillBox(Point p1, Point p2, int colour) {
  PixelPoint a, b;
  MapPair(p1, p2, &a, &b);
  FillRect(a.x, a.y, b.x, b.y, ColourIndex(colour), Viewport());
}

void Screen::FillBox(float x1, float y1, float x2, float y2, int colour) {
  FillBox(At(x1, y1), At(x2, y2), colour);
}

// --- Flood fill --------------------------------------------------------

// The tile as colour indices: row r, pixel x mod 8, also as one word whose
// bytes in memory order are the row's eight pixels.
struct Screen::Tile {
  std::array<std::array<uint8_t, 8>, 64> colours;  // rows 0 .. rows - 1 set
  std::array<uint64_t, 64> words;
  int rows = 0;
};

void Screen::NextPaintGeneration() {
  if (++paint_generation_ == 0) {
    std::fill(paint_marks_.begin(), paint_marks_.end(), 0);
    paint_generation_ = 1;
  }
}

namespace {

// Which of sixteen bytes from p equal b, and which of sixteen from q equal c:
// bit i for byte i.
#ifdef __SSE2__
uint32_t Equal16(const uint8_t* p, uint8_t b, const uint8_t* q, uint8_t c) {
  const __m128i vp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i vq = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(vp, _mm_set1_epi8(static_cast<char>(b))),
                                  _mm_cmpeq_epi8(vq, _mm_set1_epi8(static_cast<char>(c))));
  return static_cast<uint32_t>(_mm_movemask_epi8(eq));
}
#else
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Eight bytes, the lowest address in the lowest byte.
uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Bit i set when byte i of v is zero.
uint32_t ZeroBytes(uint64_t v) {
  const uint64_t top = ~(((v & kLowBits) + kLowBits) | v | kLowBits);
  return static_cast<uint32_t>(((top >> 7) * 0x0102040810204080ull) >> 56);
}

uint32_t Equal8(const uint8_t* p, uint8_t b, const uint8_t* q, uint8_t c) {
  return ZeroBytes(Load8(p) ^ (b * kEveryByte)) | ZeroBytes(Load8(q) ^ (c * kEveryByte));
}

uint32_t Equal16(const uint8_t* p, uint8_t b, const uint8_t* q, uint8_t c) {
  return Equal8(p, b, q, c) | Equal8(p + 8, b, q + 8, c) << 8;
}
#endif

}  // namespace

// A scanline seed fill over segments (after Heckbert): each popped segment
// fills the runs of its row that touch the parent run and pushes the rows
// beyond them, so the parent row is only looked at where a run leaks past it.
// A pixel is open when it is not yet filled by this call and not of the
// border colour; filled pixels may take the border colour from the tile, and
// their mark keeps them from stopping or re-entering the fill. Runs are found
// sixteen pixels at a time and filled whole.
struct Screen::Fill {
  uint8_t* page;
  uint8_t* marks;
  uint8_t generation;
  uint8_t border;
  const Tile& tile;
  Rect clip;
  std::vector<Segment>& stack;

  struct Row {
    uint8_t* pixels;
    uint8_t* marks;
    const uint8_t* colours;
    uint64_t pattern;
    uint8_t generation, border;

    // Bit i set when pixel x + i is not open.
    uint32_t Closed16(int x) const { return Equal16(pixels + x, border, marks + x, generation); }
    // Bit i set when pixel from + i is not open, for from .. to, at most 16
    // pixels: the sixteen tested are kept inside the row.
    uint32_t ClosedIn(int from, int to) const {
      const int at = std::min(from, kWidth - 16);
      return (Closed16(at) >> (from - at)) & ((2u << (to - from)) - 1);
    }
    // The first pixel of x .. last that is not open, or last + 1.
    int OpenUntil(int x, int last) const {
      for (; x + 15 <= last; x += 16)
        if (const uint32_t c = Closed16(x)) return x + std::countr_zero(c);
      if (x > last) return x;
      const uint32_t c = ClosedIn(x, last);
      return c ? x + std::countr_zero(c) : last + 1;
    }
    // The first open pixel of x .. last, or last + 1.
    int ClosedUntil(int x, int last) const {
      for (; x + 15 <= last; x += 16)
        if (const uint32_t o = ~Closed16(x) & 0xFFFF) return x + std::countr_zero(o);
      if (x > last) return x;
      const uint32_t o = ~ClosedIn(x, last) & ((2u << (last - x)) - 1);
      return o ? x + std::countr_zero(o) : last + 1;
    }
    // The leftmost pixel of the open run ending at x, no further left than
    // first; x + 1 when x itself is not open.
    int OpenFrom(int x, int first) const {
      for (; x - 15 >= first; x -= 16)
        if (const uint32_t c = Closed16(x - 15)) return x - 15 + (31 - std::countl_zero(c)) + 1;
      if (x < first) return x + 1;
      const uint32_t c = ClosedIn(first, x);
      return c ? first + (31 - std::countl_zero(c)) + 1 : first;
    }
    // The tile row's eight pixels from x on, as a word to store at x.
    uint64_t PatternAt(int x) const {
      const int bits = 8 * (x & 7);
      if constexpr (std::endian::native == std::endian::little) return std::rotr(pattern, bits);
      return std::rotl(pattern, bits);
    }
    // x1 .. x2 take the tile's colours and this call's mark.
    void Set(int x1, int x2) const {
      if (x1 > x2) return;
      FillBytes(marks + x1, generation, size_t(x2 - x1 + 1));
      if (x2 - x1 < 7) {
        for (int x = x1; x <= x2; ++x) pixels[x] = colours[x & 7];
        return;
      }
      const uint64_t word = PatternAt(x1), last = PatternAt(x2 - 7);
      for (int x = x1; x + 7 <= x2; x += 8) std::memcpy(pixels + x, &word, sizeof word);
      std::memcpy(pixels + x2 - 7, &last, sizeof last);
    }
  };

  Row RowAt(int y) const {
    const int r = (tile.rows & (tile.rows - 1)) == 0 ? y & (tile.rows - 1) : y % tile.rows;
    return {page + y * kWidth, marks + y * kWidth, tile.colours[r].data(),
            tile.words[r],     generation,         border};
  }

  void Push(int y, int x1, int x2, int dy) {
    if (y + dy >= clip.y1 && y + dy <= clip.y2) stack.push_back({y, x1, x2, dy});
  }

  void Explore(const Segment& s) {
    const int y = s.y + s.dy;
    const Row row = RowAt(y);
    int left = row.OpenFrom(s.x1, clip.x1);
    bool in_run = left <= s.x1;
    if (in_run && left < s.x1) Push(y, left, s.x1 - 1, -s.dy);  // leaks out on the left
    int x = s.x1 + 1;
    for (;;) {
      if (in_run) {
        x = row.OpenUntil(x, clip.x2);
        row.Set(left, x - 1);
        Push(y, left, x - 1, s.dy);
        if (x > s.x2 + 1) Push(y, s.x2 + 1, x - 1, -s.dy);  // leaks out on the right
        ++x;
      }
      x = row.ClosedUntil(x, s.x2);
      if (x > s.x2) return;
      left = x;
      in_run = true;
    }
  }

  void Run(int x, int y) {
    stack.clear();
    Push(y, x, x, 1);
    Push(y + 1, x, x, -1);  // the seed's own row, explored first
    while (!stack.empty()) {
      const Segment s = stack.back();
      stack.pop_back();
      Explore(s);
    }
  }
};

void Screen::PaintArea(Point seed, std::string_view tile_pattern, int border) {
  const size_t rows = (tile_pattern.size() + 3) / 4;
  if (rows == 0 || rows > 64) ThrowArgumentError();
  const PixelPoint s = MapSingle(seed);
  const uint8_t stop = ColourIndex(border);
  if (s.x < vx1_ || s.x > vx2_ || s.y < vy1_ || s.y > vy2_) return;
  if (pages_[active_][s.y * kWidth + s.x] == stop) return;

  Tile tile;
  tile.rows = int(rows);
  std::memset(tile.colours.data(), 0, rows * sizeof tile.colours[0]);
  for (size_t k = 0; k < tile_pattern.size(); ++k) {
    const auto plane_bits = static_cast<uint8_t>(tile_pattern[k]);
    for (int x = 0; x < 8; ++x) {
      if (plane_bits & (0x80 >> x)) tile.colours[k / 4][x] |= uint8_t(1 << (k % 4));
    }
  }
  for (size_t r = 0; r < rows; ++r) {
    for (auto& c : tile.colours[r]) c = ColourIndex(c);
    std::memcpy(&tile.words[r], tile.colours[r].data(), sizeof tile.words[r]);
  }

  NextPaintGeneration();
  Fill{pages_[active_].data(),
       paint_marks_.data(),
       paint_generation_,
       stop,
       tile,
       Viewport(),
       paint_stack_}
      .Run(s.x, s.y);
}

// --- Plane bytes -------------------------------------------------------

void Screen::WritePlaneBytes(int plane, int offset, std::string_view bytes) {
  if (plane < 0 || plane > 3 || offset < 0 || offset > kPlaneBytes ||
      bytes.size() > static_cast<size_t>(kPlaneBytes - offset)) {
    ThrowArgumentError();
  }
  const uint8_t bit = static_cast<uint8_t>(1 << plane);
  uint8_t* pixel = pages_[active_].data() + static_cast<size_t>(offset) * 8;
  for (char c : bytes) {
    const uint8_t d = static_cast<uint8_t>(c);
    for (int i = 0; i < 8; ++i, ++pixel)
      *pixel = static_cast<uint8_t>(d & (0x80 >> i) ? *pixel | bit : *pixel & ~bit);
  }
}

// --- Clearing ----------------------------------------------------------

void Screen::ClearGraphics() { FillRect(vx1_, vy1_, vx2_, vy2_, 0, Viewport()); }

void Screen::ClearScreen(ClearKind kind) {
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
