// The graphics side of the screen: window mapping, viewport, lines and boxes,
// the flood fill, clearing, colour modes, pages and argument errors.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

// Draws on a Screen through its public calls and reads back pixels, cells, the palette and the
// change count. Small tests pin single rules with worked coordinates. The model tests draw random
// scenes and compare the whole page with a slow, plain version of the same line or fill. Window,
// viewport, active page, current point and colour mode carry over from call to call, so the order
// of calls inside a test is part of what it checks. Each fixture test gets a new screen that
// starts with page 0 active and visible.
class ScreenTest : public ::testing::Test {
 protected:
  // The screen holds two full pages; keep it off the stack.
  std::unique_ptr<Screen> owned = std::make_unique<Screen>();
  // Refers to the object in owned, so owned has to be declared first.
  Screen& s = *owned;

  // Reads page 0 whichever page is active; tests that draw on page 1 call Pixel themselves.
  int At0(int x, int y) const { return s.Pixel(0, x, y); }
  // Maps one point by drawing it: returns the pixel that the point lands on.
  Screen::PixelPoint Plot(Point p) {
    // The zero step makes both ends the same point, and the line leaves the current point at its
    // end. Plotting also sets that pixel to colour 1, which some callers then check.
    s.DrawLine(p, Step(0, 0), 1);
    return s.CurrentPoint();
  }
  // True when every pixel of the rectangle on page 0 has colour c.
  bool All(int x1, int y1, int x2, int y2, int c) const {
    // Both corners are included, and the first wrong pixel ends the search.
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (At0(x, y) != c) return false;
    return true;
  }
};

// --- Window mapping --------------------------------------------------

struct MapCase {
  const char* what;
  float x1, y1, x2, y2;
  bool y_down;
  float x, y;
  int px, py;
};

// Found by the test library through its argument type, so that a failing case prints its
// description instead of raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.what; }

class WindowMapping : public ScreenTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(WindowMapping, MapsPointOntoTheWholeScreen) {
  const MapCase& c = GetParam();
  // The window has to be set before Plot, because points are mapped when they are drawn.
  s.SetWindow(c.x1, c.y1, c.x2, c.y2, c.y_down);
  const Screen::PixelPoint p = Plot(At(c.x, c.y));
  EXPECT_EQ(p.x, c.px) << c.what;
  EXPECT_EQ(p.y, c.py) << c.what;
  EXPECT_EQ(At0(c.px, c.py), 1) << c.what;
}

// A window's ends map to the first and last pixel, so the scale is 639 or 399 over the window's
// size. In the 401-unit window y = 0 lies 256 below the top: 256 * 399 / 401 = 254.7, which rounds
// to row 255. In the 1278-unit window x = 3 gives 3 * 639 / 1278 = 1.5, and the tie goes to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMapping,
    ::testing::Values(
        MapCase{"y up: top of the range is row 0", 0, 0, 639, 399, false, 0, 399, 0, 0},
        MapCase{"y up: bottom of the range is row 399", 0, 0, 639, 399, false, 639, 0, 639, 399},
        MapCase{"y down: 0 is row 0", 0, 0, 639, 399, true, 5, 0, 5, 0},
        MapCase{"y down: 399 is row 399", 0, 0, 639, 399, true, 5, 399, 5, 399},
        MapCase{"corners given in reverse order", 639, 399, 0, 0, false, 0, 399, 0, 0},
        MapCase{"view window centre", -320, -200, 319, 199, false, 0, 0, 320, 199},
        MapCase{"view window corner", -320, -200, 319, 199, false, -320, 199, 0, 0},
        MapCase{"radar window origin", -518, -200, 121, 199, false, 0, 0, 518, 199},
        MapCase{"401-unit window rounds", -64, -145, 575, 256, false, 0, 0, 64, 255},
        MapCase{"401-unit window bottom", -64, -145, 575, 256, false, 16, -145, 80, 399},
        MapCase{"half to even: 0.5 -> 0", 0, 0, 1278, 798, true, 1, 1, 0, 0},
        MapCase{"half to even: 1.5 -> 2", 0, 0, 1278, 798, true, 3, 3, 2, 2},
        MapCase{"half to even: 2.5 -> 2", 0, 0, 1278, 798, true, 5, 5, 2, 2},
        // In single precision 1600/63 * 399 / (3200/63) is 199.49998, not 199.5.
        MapCase{"single precision falls short of the half", 0, 0, 639, 3200.0f / 63, true, 5,
                1600.0f / 63, 5, 199}));

// Without a window the coordinates are pixels already but are still rounded. The x of 2.5 is the
// telling one: rounding halves up would give 3.
TEST_F(ScreenTest, PixelPointsRoundHalfToEven) {
  EXPECT_EQ(Plot(At(2.5f, 3.5f)).x, 2);
  EXPECT_EQ(s.CurrentPoint().y, 4);
}

// The viewport clips but does not scale: x = 150 stays at column 150. Fitting the window into the
// viewport would move it to about column 123.
TEST_F(ScreenTest, WindowIgnoresTheViewport) {
  s.SetViewport(100, 100, 200, 200, std::nullopt, std::nullopt);
  s.SetWindow(0, 0, 639, 399, true);
  EXPECT_EQ(Plot(At(150, 120)).x, 150);
  EXPECT_EQ(At0(150, 120), 1);
}

TEST_F(ScreenTest, RelativeSecondPointIsAddedInWindowUnits) {
  // The first point maps to (10 / 2, (798 - 10) / 2) = (5, 394). The step is added before mapping,
  // so the end (14, 12) lands on (7, 393); with y up, a positive step moves towards smaller rows.
  s.SetWindow(0, 0, 1278, 798, false);  // 2 units per pixel, y up
  s.DrawLine(At(10, 10), Step(4, 2), 3);
  EXPECT_EQ(s.CurrentPoint().x, 7);
  EXPECT_EQ(s.CurrentPoint().y, 393);
  EXPECT_EQ(At0(5, 394), 3);
  EXPECT_EQ(At0(7, 393), 3);
}

TEST_F(ScreenTest, RelativeFirstPointStartsAtTheCurrentPoint) {
  s.ResetViewport();  // current point (320, 200)
  // The first step counts from (320, 200) and gives (325, 205). The second counts from that new
  // point, not from the old current point, so the line ends at x = 327.
  s.DrawLine(Step(5, 5), Step(2, 0), 4);
  EXPECT_TRUE(All(325, 205, 327, 205, 4));
  EXPECT_EQ(s.CurrentPoint().x, 327);
}

// A y-down window of height 3200 / h makes one unit h * 399 / 3200 pixels;
// a box from y to the relative point (step, 1) is one unit high.
TEST_F(ScreenTest, RelativeUnitBoxUnderScaledWindowIsOneUnitHigh) {
  for (int h : {83, 40, 160, 250}) {
    s.ClearScreen(ClearKind::Graphics);
    s.SetWindow(0, 0, 639, 3200.0f / float(h), true);
    // For h = 83 this is about 10.35 pixels. Both edges are rounded separately, so the box may
    // come out 10 or 11 high depending on where it lies.
    const float unit = float(h) * 399.0f / 3200.0f;
    for (int r = -5; r <= 2; ++r) {
      const float y = float(r) + 1600.0f / float(h);
      // Neighbouring boxes alternate between colours 2 and 3, so the upward search below stops at
      // this box's own top and does not run into the box above.
      s.FillBox(At(100, y), Step(3, 1), 2 + (r & 1));
      const Screen::PixelPoint bottom = s.CurrentPoint();
      EXPECT_EQ(bottom.x, 103);
      int top = bottom.y;
      while (top > 0 && At0(101, top - 1) == 2 + (r & 1)) --top;
      // The distance between the two edge rows, which is one less than the number of rows filled.
      const int height = bottom.y - top;
      EXPECT_GE(height, int(unit)) << "h=" << h << " r=" << r;
      EXPECT_LE(height, int(unit) + 1) << "h=" << h << " r=" << r;
      EXPECT_TRUE(All(100, top, 103, bottom.y, 2 + (r & 1)));
    }
  }
  // 1600 / h is exactly the middle, 199.5, which rounds to the even row.
  s.ClearScreen(ClearKind::Graphics);
  // With 83 the tie survives single precision, unlike the 63 case in the mapping table, so row 199
  // stays blank and the box begins at 200.
  s.SetWindow(0, 0, 639, 3200.0f / 83.0f, true);
  s.FillBox(At(0, 1600.0f / 83.0f), Step(3, 1), 5);
  EXPECT_EQ(At0(0, 199), 0);
  EXPECT_EQ(At0(0, 200), 5);
}

// --- Viewport --------------------------------------------------------

TEST_F(ScreenTest, ViewportFillsAndDrawsBorderOutsideTheClipBox) {
  // The fill covers the clip box itself, and the border lies one pixel outside it, corners
  // included: columns 99 and 200, rows 49 and 150.
  s.SetViewport(199, 149, 100, 50, 3, 5);  // corners in any order
  EXPECT_TRUE(All(100, 50, 199, 149, 3));
  EXPECT_TRUE(All(99, 49, 200, 49, 5));
  EXPECT_TRUE(All(99, 150, 200, 150, 5));
  EXPECT_TRUE(All(99, 49, 99, 150, 5));
  EXPECT_TRUE(All(200, 49, 200, 150, 5));
  EXPECT_EQ(At0(98, 48), 0);
  // Setting a viewport moves the current point to the middle of the screen, not to the middle of
  // the new box.
  EXPECT_EQ(s.CurrentPoint().x, 320);
  EXPECT_EQ(s.CurrentPoint().y, 200);

  // Later drawing covers the clip box and never the border.
  s.FillBox(At(0, 0), At(639, 399), 7);
  s.DrawLine(At(0, 100), At(639, 100), 8);
  // Four 0xFF bytes set all four planes, which is colour 15. Nothing inside the clip box has the
  // stop colour 5, so only the viewport holds this fill back.
  s.PaintArea(At(150, 100), std::string(4, '\xFF'), 5);
  EXPECT_TRUE(All(99, 49, 200, 49, 5));
  EXPECT_TRUE(All(99, 49, 99, 150, 5));
  EXPECT_TRUE(All(200, 49, 200, 150, 5));
  EXPECT_EQ(At0(98, 100), 0);
  EXPECT_EQ(At0(201, 100), 0);
}

TEST_F(ScreenTest, ViewportBorderOffTheScreenIsDropped) {
  // The left and top borders would lie at -1 and are left out. Column 11 and row 11 remain and
  // meet at (11, 11).
  s.SetViewport(0, 0, 10, 10, std::nullopt, 2);
  EXPECT_TRUE(All(0, 11, 11, 11, 2));
  EXPECT_TRUE(All(11, 0, 11, 11, 2));
  EXPECT_TRUE(All(0, 0, 10, 10, 0));
  s.SetViewport(0, 0, 639, 399, std::nullopt, 2);  // entirely off screen
  EXPECT_TRUE(All(0, 0, 10, 10, 0));
}

TEST_F(ScreenTest, ResetViewportClipsToTheWholeScreen) {
  s.SetViewport(10, 10, 20, 20, std::nullopt, std::nullopt);
  s.ResetViewport();
  s.FillBox(At(0, 0), At(639, 399), 6);
  EXPECT_TRUE(All(0, 0, 639, 399, 6));
}

// --- Lines and boxes -------------------------------------------------

TEST_F(ScreenTest, LinesIncludeBothEndsAndAreTheSameEitherWay) {
  struct Seg {
    int x1, y1, x2, y2;
  };
  for (const Seg& g : {Seg{10, 10, 20, 10}, Seg{10, 10, 10, 30}, Seg{0, 0, 7, 3}, Seg{5, 40, 2, 0},
                       Seg{100, 100, 130, 145}, Seg{639, 0, 0, 399}}) {
    // Each direction gets its own blank screen, so comparing whole pages also finds pixels set
    // outside the line.
    auto forward = std::make_unique<Screen>();
    auto backward = std::make_unique<Screen>();
    forward->DrawLine(At(float(g.x1), float(g.y1)), At(float(g.x2), float(g.y2)), 9);
    backward->DrawLine(At(float(g.x2), float(g.y2)), At(float(g.x1), float(g.y1)), 9);
    EXPECT_EQ(forward->Pixel(0, g.x1, g.y1), 9);
    EXPECT_EQ(forward->Pixel(0, g.x2, g.y2), 9);
    EXPECT_EQ(0, std::memcmp(forward->PageData(0), backward->PageData(0), Screen::kPageSize))
        << g.x1 << "," << g.y1 << " - " << g.x2 << "," << g.y2;
  }
}

TEST_F(ScreenTest, LineStepsOnePixelPerColumnAlongTheLongerAxis) {
  s.DrawLine(At(0, 0), At(8, 4), 1);
  // Ties differ here from the mapping of points: at x = 1 the exact row is 0.5 and becomes 1,
  // where rounding half to even would give 0.
  const int expected_rows[9] = {0, 1, 1, 2, 2, 3, 3, 4, 4};  // halves round toward +y
  for (int x = 0; x <= 8; ++x) {
    for (int y = 0; y <= 4; ++y) {
      EXPECT_EQ(At0(x, y), y == expected_rows[x] ? 1 : 0) << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, LinesAreClippedToTheViewportEvenFromFarAway) {
  s.SetViewport(100, 100, 199, 199, std::nullopt, std::nullopt);
  // The line is two hundred million columns long, yet just the hundred columns inside the viewport
  // may be set.
  s.DrawLine(At(-1e8f, 150), At(1e8f, 150), 4);
  EXPECT_TRUE(All(100, 150, 199, 150, 4));
  EXPECT_EQ(At0(99, 150), 0);
  EXPECT_EQ(At0(200, 150), 0);
  // The diagonal passes through (99, 99) and (200, 200), the pixels just outside two corners of
  // the box, so clipping that is off by one shows up there.
  s.DrawLine(At(0, 0), At(300, 300), 6);  // diagonal through the box
  EXPECT_EQ(At0(150, 150), 6);
  EXPECT_EQ(At0(99, 99), 0);
  EXPECT_EQ(At0(200, 200), 0);
}

// Clipping only hides pixels: a clipped line is the unclipped line's pixels
// inside the box, however far outside it starts.
TEST_F(ScreenTest, ClippedLineIsTheWholeLineCutToTheViewport) {
  struct Seg {
    float x1, y1, x2, y2;
  };
  for (const Seg& g : {Seg{-500, 13, 900, 377}, Seg{3, -700, 611, 1000}, Seg{639, 0, 0, 399},
                       Seg{-20000, 250, 30000, 150}, Seg{200, 390, 260, -5}}) {
    auto whole = std::make_unique<Screen>();
    auto clipped = std::make_unique<Screen>();
    // This screen keeps the full-screen viewport, so ends beyond the page are clipped here too.
    // Cutting its result down to the small box has to give the same pixels as clipping to that box
    // directly.
    whole->DrawLine(At(g.x1, g.y1), At(g.x2, g.y2), 9);
    clipped->SetViewport(150, 120, 420, 300, std::nullopt, std::nullopt);
    clipped->DrawLine(At(g.x1, g.y1), At(g.x2, g.y2), 9);
    std::vector<uint8_t> expected(whole->PageData(0), whole->PageData(0) + Screen::kPageSize);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x)
        if (x < 150 || x > 420 || y < 120 || y > 300) expected[size_t(y * 640 + x)] = 0;
    EXPECT_EQ(0, std::memcmp(clipped->PageData(0), expected.data(), expected.size()))
        << g.x1 << "," << g.y1 << " - " << g.x2 << "," << g.y2;
  }
}

// Every step of the longer axis from the end with the smaller coordinate, the
// other coordinate rounded with halves up, straight from the description.
std::vector<uint8_t> ReferenceLine(int x1, int y1, int x2, int y2, int vx1, int vy1, int vx2,
                                   int vy2, uint8_t colour) {
  std::vector<uint8_t> out(Screen::kPageSize);
  // At exactly 45 degrees the x axis counts as the longer one.
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // Both coordinates are swapped together so that the line stays the same and only its direction
  // changes. After this, the longer axis runs upwards from its smaller end.
  if (x_major ? x2 < x1 : y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
  // A single point has length 0 on both axes; the 1 keeps den from being zero, and the loop still
  // runs once.
  const int64_t major = std::max(1, x_major ? x2 - x1 : y2 - y1);
  const int64_t minor = x_major ? y2 - y1 : x2 - x1;
  const int steps = x_major ? x2 - x1 : y2 - y1;
  for (int t = 0; t <= steps; ++t) {
    // Computes floor(t * minor / major + 1/2) in whole numbers. Integer division drops towards
    // zero, so negative values take the second form. With major 8 and minor -4, t = 2 gives num -8
    // and den 16, hence -1; t = 1 gives num 0, so -0.5 rounds up to 0.
    const int64_t num = 2 * t * minor + major, den = 2 * major;
    const int64_t offset = num >= 0 ? num / den : -((-num + den - 1) / den);
    const int64_t x = x_major ? x1 + t : x1 + offset;
    const int64_t y = x_major ? y1 + offset : y1 + t;
    // The clip test comes before the index is used, so points off the page are never written.
    if (x >= vx1 && x <= vx2 && y >= vy1 && y <= vy2) out[size_t(y * 640 + x)] = colour;
  }
  return out;
}

// Lines of every slope, from inside and far outside, against viewports small
// and whole.
TEST(LineModel, MatchesTheStepByStepLine) {
  // The fixed seed repeats the same lines on each run, so the round printed on failure can be
  // found again.
  std::mt19937 rng(72);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    const int reach = round % 3 == 0 ? 2000 : 0;  // a third start or end off the screen
    const int x1 = pick(-reach, 639 + reach), y1 = pick(-reach, 399 + reach);
    const int x2 = pick(-reach, 639 + reach), y2 = pick(-reach, 399 + reach);
    int vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 399;
    auto screen = std::make_unique<Screen>();
    // Far ends come every third round and viewports every second, so six rounds cover all four
    // combinations.
    if (round % 2 == 1) {
      // The commas make the picks run in order, so each second corner is drawn from a range that
      // starts at the first. Viewports one pixel wide or high can occur.
      vx1 = pick(0, 639), vx2 = pick(vx1, 639), vy1 = pick(0, 399), vy2 = pick(vy1, 399);
      screen->SetViewport(vx1, vy1, vx2, vy2, std::nullopt, std::nullopt);
    }
    screen->DrawLine(At(float(x1), float(y1)), At(float(x2), float(y2)), 9);
    const std::vector<uint8_t> expected = ReferenceLine(x1, y1, x2, y2, vx1, vy1, vx2, vy2, 9);
    ASSERT_EQ(0, std::memcmp(screen->PageData(0), expected.data(), expected.size()))
        << "round " << round << ": (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
        << "), viewport (" << vx1 << ", " << vy1 << ")-(" << vx2 << ", " << vy2 << ")";
  }
}

// --- Flood fill ------------------------------------------------------

// A tile of one colour per row: row r of the pattern is colour colours[r].
std::string RowTile(std::initializer_list<int> colours) {
  // A tile row is four bytes, one for each plane from 0 to 3, and each byte covers eight pixels.
  // Colour 5 becomes FF 00 FF 00, a solid row.
  std::string t;
  for (int c : colours)
    for (int plane = 0; plane < 4; ++plane) t.push_back((c >> plane) & 1 ? '\xFF' : '\0');
  return t;
}

TEST_F(ScreenTest, PaintTileRowsFollowScreenRowsWhateverTheSeed) {
  // Row 7 takes tile row 7 % 4 = 3 and so colour 4. A tile that began at the seed would give
  // colour 1 there.
  s.PaintArea(At(5, 7), RowTile({1, 2, 3, 4}), 15);
  for (int y : {0, 1, 2, 3, 4, 7, 198, 399})
    for (int x : {0, 5, 639}) EXPECT_EQ(At0(x, y), 1 + y % 4) << x << "," << y;
}

TEST_F(ScreenTest, PaintTileColumnsAreAnchoredToTheScreen) {
  // Row 0: plane 0 on the leftmost pixel, plane 2 on the rightmost.
  const std::string tile = {'\x80', '\0', '\x01', '\0'};
  // The seed's x of 13 is not a multiple of 8, so a pattern counted from the seed would put its
  // marks in other columns. The tile has a single row, which repeats on row 3.
  s.PaintArea(At(13, 3), tile, 15);
  for (int x : {0, 8, 16, 632}) EXPECT_EQ(At0(x, 3), 1) << x;
  for (int x : {7, 15, 639}) EXPECT_EQ(At0(x, 3), 4) << x;
  for (int x : {1, 9, 14}) EXPECT_EQ(At0(x, 3), 0) << x;
}

TEST_F(ScreenTest, PaintShortLastGroupIsPaddedWithZeros) {
  // Five bytes: two rows, the second holding only plane 0.
  s.PaintArea(At(0, 0), std::string(5, '\xFF'), 14);
  // Five bytes round up to two rows. Row 1 has plane 0 alone and gives colour 1; row 2 starts the
  // tile again with all planes set.
  EXPECT_EQ(At0(3, 0), 15);
  EXPECT_EQ(At0(3, 1), 1);
  EXPECT_EQ(At0(3, 2), 15);
}

TEST_F(ScreenTest, PaintStopsAtTheBorderColourOnly) {
  s.DrawBox(At(100, 100), At(200, 200), 5);
  s.DrawBox(At(120, 120), At(140, 140), 6);  // another colour does not stop it
  // The seed lies outside the inner box, so the fill has to cross that outline and paint over it
  // to make the whole inside colour 2.
  s.PaintArea(At(150, 150), RowTile({2}), 5);
  EXPECT_TRUE(All(101, 101, 199, 199, 2));
  EXPECT_EQ(At0(100, 150), 5);
  EXPECT_EQ(At0(99, 150), 0);
  EXPECT_EQ(At0(150, 201), 0);
}

TEST_F(ScreenTest, PaintIsFourConnected) {
  s.DrawLine(At(0, 0), At(399, 399), 5);  // a diagonal wall of single pixels
  // Pixels of the wall touch only at their corners. A fill that also moved diagonally would slip
  // from (11, 10) to (10, 11). The wall reaches the bottom row, so there is no way round it.
  s.PaintArea(At(300, 10), RowTile({2}), 5);
  EXPECT_EQ(At0(300, 10), 2);
  EXPECT_EQ(At0(10, 300), 0);
  EXPECT_EQ(At0(10, 11), 0);  // just below the wall
}

TEST_F(ScreenTest, PaintWithTheBorderColourInTheTileFillsTheWholeRegion) {
  s.DrawBox(At(10, 10), At(50, 50), 5);
  // Even rows are painted in the stop colour, the seed's own row 30 among them. The fill has to
  // remember what it painted, because those pixels now look like border.
  s.PaintArea(At(30, 30), RowTile({5, 1}), 5);
  for (int y = 11; y <= 49; ++y) EXPECT_TRUE(All(11, y, 49, y, y % 2 == 0 ? 5 : 1)) << y;
  EXPECT_EQ(At0(9, 30), 0);
  EXPECT_EQ(At0(30, 51), 0);
}

TEST_F(ScreenTest, PaintStopsAtTheViewport) {
  s.SetViewport(50, 60, 100, 90, std::nullopt, std::nullopt);
  // Colour 15 is nowhere on the page, so the viewport's edges are all that end this fill.
  s.PaintArea(At(70, 70), RowTile({3}), 15);
  EXPECT_TRUE(All(50, 60, 100, 90, 3));
  EXPECT_EQ(At0(49, 70), 0);
  EXPECT_EQ(At0(101, 70), 0);
  EXPECT_EQ(At0(70, 59), 0);
  EXPECT_EQ(At0(70, 91), 0);
}

TEST_F(ScreenTest, PaintDrawsNothingFromABorderOrClippedSeed) {
  s.FillBox(At(0, 0), At(9, 9), 5);
  // The seed already has the stop colour, so neither the box nor the blank page around it changes.
  s.PaintArea(At(5, 5), RowTile({2}), 5);
  EXPECT_TRUE(All(0, 0, 9, 9, 5));
  EXPECT_EQ(At0(20, 20), 0);
  s.SetViewport(100, 100, 110, 110, std::nullopt, std::nullopt);
  // A seed outside the viewport is not moved to the nearest edge: the inside of the viewport stays
  // blank as well.
  s.PaintArea(At(5, 300), RowTile({2}), 5);
  EXPECT_EQ(At0(5, 300), 0);
  EXPECT_EQ(At0(105, 105), 0);
}

TEST_F(ScreenTest, PaintFillsEveryPocketOfAComplexRegion) {
  // A comb: teeth hanging from the top, openings at the bottom.
  for (int x = 10; x < 600; x += 20) s.DrawLine(At(float(x), 0), At(float(x), 380), 5);
  // The teeth end at row 380, so the pockets between them join only in the rows below. From the
  // second pocket the fill has to go down, along the bottom and back up into each of the others.
  s.PaintArea(At(15, 5), RowTile({3}), 5);
  for (int x = 11; x < 600; x += 20) EXPECT_EQ(At0(x, 0), 3) << x;
  EXPECT_EQ(At0(630, 0), 3);
  EXPECT_EQ(At0(320, 399), 3);
}

// The pixels a 4-connected search from the seed reaches, coloured from the
// tile, straight from the description of the fill.
std::vector<uint8_t> ReferenceFill(const uint8_t* page, int vx1, int vy1, int vx2, int vy2, int sx,
                                   int sy, uint8_t border, const std::string& tile) {
  std::vector<uint8_t> out(page, page + Screen::kPageSize);
  auto inside = [&](int x, int y) { return x >= vx1 && x <= vx2 && y >= vy1 && y <= vy2; };
  if (!inside(sx, sy) || page[sy * Screen::kWidth + sx] == border) return out;
  // Rounds up, so a last group of fewer than four bytes still counts as a row; the size check
  // further down reads its absent planes as zero.
  const int rows = int(tile.size() + 3) / 4;
  auto tile_colour = [&](int x, int y) {
    int c = 0;
    for (int k = 0; k < 4; ++k) {
      const size_t i = size_t((y % rows) * 4 + k);
      if (i < tile.size() && (uint8_t(tile[i]) >> (7 - x % 8)) & 1) c |= 1 << k;
    }
    return uint8_t(c);
  };
  std::vector<uint8_t> seen(Screen::kPageSize);
  std::vector<std::pair<int, int>> queue = {{sx, sy}};
  seen[size_t(sy * Screen::kWidth + sx)] = true;
  // The queue grows while it is walked, hence the index in place of iterators. The pair is copied
  // out for the same reason, since push_back may move the elements.
  for (size_t q = 0; q < queue.size(); ++q) {
    const auto [x, y] = queue[q];
    out[size_t(y * Screen::kWidth + x)] = tile_colour(x, y);
    for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      const size_t i = size_t(ny * Screen::kWidth + nx);
      // inside() has to come first: for a neighbour off the page, i may be a huge number made from
      // -1. The border is looked up in the untouched page rather than in out, so a tile containing
      // the border colour does not stop the search.
      if (!inside(nx, ny) || seen[i] || page[i] == border) continue;
      // Marked on entering the queue, not on leaving it, so that a pixel reached from several
      // sides is queued once.
      seen[i] = true;
      queue.push_back({nx, ny});
    }
  }
  return out;
}

TEST(PaintAreaModel, MatchesAPlainSearchOnClutteredPages) {
  std::mt19937 rng(20240611);
  auto coord = [&](int n) { return float(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 8; ++round) {
    auto screen = std::make_unique<Screen>();
    for (int i = 0; i < 40; ++i) {
      const Point a = At(coord(640), coord(400)), b = At(coord(640), coord(400));
      // The same range as the stop colour below, so that some of the shapes act as walls and
      // others are painted over.
      const int colour = pick(0, 5);
      if (i % 8 == 0) {
        screen->DrawBox(a, b, colour);
      } else if (i % 8 == 1) {
        screen->FillBox(a, Step(float(pick(1, 30)), float(pick(1, 30))), colour);
      } else {
        screen->DrawLine(a, b, colour);
      }
    }
    int vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 399;
    if (round % 3 == 0) {
      // The ranges leave a gap around the middle, so these viewports are at least 41 pixels wide
      // and high.
      vx1 = pick(0, 300), vx2 = pick(340, 639), vy1 = pick(0, 180), vy2 = pick(220, 399);
      screen->SetViewport(vx1, vy1, vx2, vy2, std::nullopt, std::nullopt);
    }
    std::string tile(size_t(pick(1, 16)), '\0');
    for (char& b : tile) b = char(pick(0, 255));
    const uint8_t border = uint8_t(pick(0, 5));
    const int sx = int(coord(640)), sy = int(coord(400));
    // Worked out before PaintArea runs, because both start from the same page and PaintArea
    // changes it.
    const std::vector<uint8_t> expected =
        ReferenceFill(screen->PageData(0), vx1, vy1, vx2, vy2, sx, sy, border, tile);
    screen->PaintArea(At(float(sx), float(sy)), tile, border);
    ASSERT_EQ(0, std::memcmp(screen->PageData(0), expected.data(), expected.size()))
        << "round " << round;
  }
}

// The pixel-by-pixel scanline fill the span fill replaced, on a copy of a
// page: the same segments, each pixel tested and set on its own.
std::vector<uint8_t> PixelByPixelFill(const uint8_t* page, int vx1, int vy1, int vx2, int vy2,
                                      int sx, int sy, uint8_t border, const std::string& tile,
                                      uint8_t colour_mask) {
  std::vector<uint8_t> out(page, page + Screen::kPageSize);
  if (sx < vx1 || sx > vx2 || sy < vy1 || sy > vy2 || out[size_t(sy * 640 + sx)] == border)
    return out;
  const int rows = int(tile.size() + 3) / 4;
  // The arrays start at zero, so planes that a short last group lacks stay clear.
  std::vector<std::array<uint8_t, 8>> colours(static_cast<size_t>(rows));
  for (size_t k = 0; k < tile.size(); ++k)
    for (int x = 0; x < 8; ++x)
      if (uint8_t(tile[k]) & (0x80 >> x)) colours[k / 4][size_t(x)] |= uint8_t(1 << (k % 4));
  // In colour mode 0 the caller's mask of 7 drops plane 3: tile colour 13 is painted as 5.
  for (auto& row : colours)
    for (auto& c : row) c &= colour_mask;
  // Kept apart from the colours, since a painted pixel may have the stop colour and an unpainted
  // one may already have the tile's.
  std::vector<bool> filled(Screen::kPageSize);
  struct Segment {
    // A stretch x1 to x2 on row y that has been dealt with; the row still to be searched is y +
    // dy, with dy 1 or -1.
    int y, x1, x2, dy;
  };
  std::vector<Segment> stack;
  auto open = [&](int x, int y) {
    const size_t i = size_t(y * 640 + x);
    return !filled[i] && out[i] != border;
  };
  auto set = [&](int x, int y) {
    const size_t i = size_t(y * 640 + x);
    out[i] = colours[size_t(y % rows)][size_t(x & 7)];
    filled[i] = true;
  };
  auto push = [&](int y, int x1, int x2, int dy) {
    // Drops a segment whose next row lies outside the viewport, so each popped segment has a valid
    // row to search.
    if (y + dy >= vy1 && y + dy <= vy2) stack.push_back({y, x1, x2, dy});
  };
  // The first entry leads to the row below the seed and the second to the seed's own row. The
  // stack takes the second first, so the seed's row is filled before the one beneath it. That
  // second entry is also valid when the seed is on the last row, because push looks only at y +
  // dy.
  push(sy, sx, sx, 1);
  push(sy + 1, sx, sx, -1);
  while (!stack.empty()) {
    const Segment sg = stack.back();
    stack.pop_back();
    const int y = sg.y + sg.dy;
    int x = sg.x1;
    while (x >= vx1 && open(x, y)) set(x--, y);
    int left = x + 1;
    // True when the pixel at x1 itself was open. Otherwise nothing was set and the search for a
    // run starts at x1 + 1.
    bool in_run = left <= sg.x1;
    // The run reaches further left than the stretch it came from, so the row behind may be open
    // there too. Coming from 10 to 20 and finding 7 to 23, this sends 7 to 9 back, and the
    // matching test on the right sends 21 to 23.
    if (in_run && left < sg.x1) push(y, left, sg.x1 - 1, -sg.dy);
    x = sg.x1 + 1;
    for (;;) {
      if (in_run) {
        while (x <= vx2 && open(x, y)) set(x++, y);
        // The whole run goes on in the same direction, overhangs included.
        push(y, left, x - 1, sg.dy);
        if (x > sg.x2 + 1) push(y, sg.x2 + 1, x - 1, -sg.dy);
        // x stands on the pixel that ended the run, or past the viewport, so it need not be tested
        // again.
        ++x;
      }
      while (x <= sg.x2 && !open(x, y)) ++x;
      // Looks for further runs only below the old stretch. Anything beyond x2 that touches a run
      // was taken when that run was extended.
      if (x > sg.x2) break;
      left = x;
      in_run = true;
    }
  }
  return out;
}

// Hundreds of fills on one screen (each reusing the fill state), in both
// colour modes, from seeds anywhere, on the viewport's edges and corners, on
// the border colour and outside the viewport, with tiles of every length,
// new and repeated.
TEST(PaintAreaModel, MatchesThePixelByPixelFill) {
  std::mt19937 rng(20);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto screen = std::make_unique<Screen>();
  std::string tile = "\xFF";
  for (int round = 0; round < 400; ++round) {
    // Changing the mode clears both pages, so from here the scene builds up again with three
    // planes.
    if (round == 270) screen->SetColourMode(0);
    const uint8_t mask = screen->ColourMode() == 0 ? 7 : 15;
    // Otherwise the last round's viewport would clip the new shapes. The page itself is not
    // cleared between rounds, so the clutter grows.
    screen->ResetViewport();
    for (int i = 0; i < 6; ++i) {
      const Point a = At(float(pick(0, 639)), float(pick(0, 399)));
      if (i == 0) {
        screen->FillBox(a, Step(float(pick(1, 200)), float(pick(1, 120))), pick(0, 15));
      } else {
        screen->DrawLine(a, At(float(pick(0, 639)), float(pick(0, 399))), pick(0, 15));
      }
    }
    int vx1 = 0, vy1 = 0, vx2 = 639, vy2 = 399;
    if (round % 4 != 0) {
      vx1 = pick(0, 639), vx2 = pick(vx1, 639), vy1 = pick(0, 399), vy2 = pick(vy1, 399);
      screen->SetViewport(vx1, vy1, vx2, vy2, std::nullopt, std::nullopt);
    }
    // Masked because in mode 0 no pixel holds a colour above 7, and such a border would never be
    // met.
    const uint8_t border = uint8_t(pick(0, 15) & mask);
    int sx = pick(vx1, vx2), sy = pick(vy1, vy2);
    // Rounds 0 and 5 of each six keep the seed picked inside the viewport. The others move it to a
    // side, to a corner or to anywhere on the page.
    switch (round % 6) {
      case 1: sx = pick(0, 1) ? vx1 : vx2; break;
      case 2: sy = pick(0, 1) ? vy1 : vy2; break;
      case 3: sx = pick(0, 1) ? vx1 : vx2, sy = pick(0, 1) ? vy1 : vy2; break;
      case 4: sx = pick(0, 639), sy = pick(0, 399); break;  // often outside the viewport
      default: break;
    }
    // Puts one pixel of the stop colour under the seed, so that the fill has nothing to do. If the
    // seed is outside the viewport, this point is clipped away.
    if (round % 10 == 5) screen->DrawLine(At(float(sx), float(sy)), Step(0, 0), border);
    // Keeping the tile at round 270 means that the same bytes have to give new colours under the
    // new mask; a pattern kept from the old mode would show as a mismatch.
    if (round % 3 != 2 && round != 270) {  // or the last tile again, at 270 in the new mode
      tile.assign(size_t(pick(1, 256)), '\0');
      for (char& b : tile) b = char(pick(0, 255));
    }
    const std::vector<uint8_t> expected =
        PixelByPixelFill(screen->PageData(0), vx1, vy1, vx2, vy2, sx, sy, border, tile, mask);
    screen->PaintArea(At(float(sx), float(sy)), tile, border);
    ASSERT_EQ(0, std::memcmp(screen->PageData(0), expected.data(), expected.size()))
        << "round " << round << ": seed (" << sx << ", " << sy << "), viewport (" << vx1 << ", "
        << vy1 << ")-(" << vx2 << ", " << vy2 << "), border " << int(border);
  }
}

// --- Clearing --------------------------------------------------------

TEST_F(ScreenTest, ClearScreenKinds) {
  struct Case {
    ClearKind kind;
    bool graphics_cleared;
    bool text_cleared;
  };
  for (const Case& c : {Case{ClearKind::All, true, true}, Case{ClearKind::Graphics, true, false},
                        Case{ClearKind::Text, false, true}}) {
    auto screen = std::make_unique<Screen>();
    Screen& t = *screen;
    // Page 0 comes last so that it is the active and visible page for the rest of the test.
    for (int page : {1, 0}) {
      t.SetScreenPages(page, std::nullopt);
      t.FillBox(At(0, 0), At(639, 399), 4);
    }
    t.SetViewport(10, 10, 19, 19, std::nullopt, std::nullopt);
    t.LocateText(3, 5);
    t.PrintText("AB", false);
    t.ClearScreen(c.kind);
    EXPECT_EQ(t.Pixel(0, 15, 15), c.graphics_cleared ? 0 : 4);
    EXPECT_EQ(t.Pixel(0, 9, 9), 4) << "outside the viewport";
    EXPECT_EQ(t.Pixel(1, 15, 15), 4) << "the other page";
    EXPECT_EQ(t.Cell(3, 5).code, c.text_cleared ? ' ' : 'A');
    // Printing two letters from column 5 leaves the cursor at 7. Clearing the text sends it home,
    // while clearing graphics alone leaves it in place.
    EXPECT_EQ(t.CursorColumn(), c.text_cleared ? 1 : 7);
  }
}

// --- Modes, palette, pages -------------------------------------------

TEST_F(ScreenTest, ProgramStartState) {
  // Everything is first moved away from its starting value, so that a setting Reset forgets stands
  // out below.
  s.SetPalette(3, 0x123);
  s.FillBox(At(0, 0), At(5, 5), 3);
  s.SetWindow(0, 0, 10, 10, false);
  s.SetViewport(1, 1, 2, 2, std::nullopt, std::nullopt);
  s.SetScreenPages(1, 1);
  s.SetTextColour(2);
  s.SetTextWindow(3, 4);
  s.LocateText(4, 9);
  s.PrintText("X", false);
  s.Reset();
  EXPECT_EQ(s.ColourMode(), 3);
  EXPECT_EQ(s.ActivePage(), 0);
  EXPECT_EQ(s.VisiblePage(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.PaletteValue(i), kDefaultPalette[i]);
  EXPECT_EQ(At0(0, 0), 0);
  EXPECT_EQ(s.Cell(4, 9).code, ' ');
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(s.TextColour(), 7);
  // Under the 0 to 10 window and the small viewport set above, this point would be neither mapped
  // to column 639 nor drawn.
  EXPECT_EQ(Plot(At(639, 399)).x, 639);  // no window, no viewport
  EXPECT_EQ(At0(639, 399), 1);
}

TEST_F(ScreenTest, DefaultPaletteMatchesTheMachine) {
  // G, R, B: bit 0 blue, bit 1 red, bit 2 green; 1..7 at 15, 9..15 at 10, 8 grey 7.
  const int grb[16] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                       0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kDefaultPalette[i], grb[i]) << i;
}

TEST_F(ScreenTest, ModeChangeClearsEverythingButTheSameModeKeepsIt) {
  s.SetPalette(2, 0x123);
  s.FillBox(At(0, 0), At(9, 9), 2);
  s.PrintText("KEEP", false);
  s.SetColourMode(3);  // already mode 3
  EXPECT_EQ(At0(5, 5), 2);
  EXPECT_EQ(s.PaletteValue(2), 0x123);
  EXPECT_EQ(s.Cell(1, 1).code, 'K');

  // Page 1 gets its own box while page 0 still holds the first one, so the mode change has
  // something to clear on both pages.
  s.SetScreenPages(1, 0);
  s.FillBox(At(0, 0), At(9, 9), 6);
  s.SetColourMode(0);
  EXPECT_EQ(s.Pixel(0, 5, 5), 0);
  EXPECT_EQ(s.Pixel(1, 5, 5), 0);
  EXPECT_EQ(s.Cell(1, 1).code, ' ');
  // In mode 0 an entry's value is a colour number from 0 to 7, and each entry starts as its own
  // index.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.PaletteValue(i), i);

  s.SetPalette(3, 6);
  s.SetColourMode(3);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.PaletteValue(i), kDefaultPalette[i]);
}

TEST_F(ScreenTest, PaletteEntriesAsTwelveBitColours) {
  s.SetPalette(4, 0x5A3);
  s.SetPalette(4, -1);  // keeps the entry
  EXPECT_EQ(s.PaletteGrb(4), 0x5A3);
  s.SetColourMode(0);
  // Each bit becomes a full four-bit part: 5 has bit 2 for green and bit 0 for blue, which gives
  // F, 0, F. Entry 6 was not set and still holds 6.
  s.SetPalette(1, 5);  // blue and green
  EXPECT_EQ(s.PaletteGrb(1), 0xF0F);
  EXPECT_EQ(s.PaletteGrb(6), 0xFF0);  // green and red
}

TEST_F(ScreenTest, PagesFollowTheOneArgumentRules) {
  // With the active page alone, the visible page follows it. With the visible page alone, the
  // active page stays where it is.
  s.SetScreenPages(1, std::nullopt);
  EXPECT_EQ(s.ActivePage(), 1);
  EXPECT_EQ(s.VisiblePage(), 1);
  s.SetScreenPages(std::nullopt, 0);
  EXPECT_EQ(s.ActivePage(), 1);
  EXPECT_EQ(s.VisiblePage(), 0);
  s.FillBox(At(0, 0), At(3, 3), 7);
  EXPECT_EQ(s.Pixel(1, 2, 2), 7);
  EXPECT_EQ(s.Pixel(0, 2, 2), 0);
  s.SetScreenPages(0, 1);
  EXPECT_EQ(s.ActivePage(), 0);
  EXPECT_EQ(s.VisiblePage(), 1);
  EXPECT_EQ(s.Pixel(1, 2, 2), 7) << "contents do not change";
}

TEST_F(ScreenTest, SecondFlipWaitsUntilTheFirstIsShown) {
  int waits = 0;
  // Plays the part of the screen refresh: it marks the waiting flip as shown before SetScreenPages
  // goes on.
  s.SetFlipWait([&] {
    ++waits;
    s.MarkShown();
  });
  s.SetScreenPages(1, 0);  // visible page unchanged: no flip
  EXPECT_FALSE(s.FlipUnshown());
  s.SetScreenPages(0, 1);  // first flip: shown at the next refresh
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(s.FlipUnshown());
  // The flip to page 1 has not been shown, so this call waits once and then leaves its own flip
  // pending.
  s.SetScreenPages(1, 0);  // second flip before that refresh
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(s.VisiblePage(), 0);
  EXPECT_TRUE(s.FlipUnshown());
  // Shown in good time, so the next flip has nothing to wait for and the count stays at 1.
  s.MarkShown();
  s.SetScreenPages(0, 1);
  EXPECT_EQ(waits, 1);
}

// --- Argument errors -------------------------------------------------

struct BadArgument {
  const char* what;
  std::function<void(Screen&)> call;
};

void PrintTo(const BadArgument& c, std::ostream* os) { *os << c.what; }

class ArgumentErrors : public ScreenTest, public ::testing::WithParamInterface<BadArgument> {};

TEST_P(ArgumentErrors, AreFatalWithErr5) {
  try {
    GetParam().call(s);
    // Reached only when the call returns without throwing.
    ADD_FAILURE() << GetParam().what << ": no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code, 5) << GetParam().what;
    EXPECT_EQ(e.message, Sjis("引数が許される範囲ではありません(ERR=5)"));
  }
}

// Most values lie one step outside the allowed range. For palette values -1 means keep the entry,
// so -2 is the first bad one. The widest window has finite corners, but its width of 6e38 does not
// fit in single precision. A tile of 257 bytes needs a 65th row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentErrors,
    ::testing::Values(
        BadArgument{"palette index 16", [](Screen& on) { on.SetPalette(16, 0); }},
        BadArgument{"palette index -1", [](Screen& on) { on.SetPalette(-1, 0); }},
        BadArgument{"palette value 4096", [](Screen& on) { on.SetPalette(0, 4096); }},
        BadArgument{"palette value -2", [](Screen& on) { on.SetPalette(0, -2); }},
        BadArgument{"mode 0 palette index 8",
                    [](Screen& on) {
                      // The mode has to change first, since index 8 is a valid entry in mode 3.
                      on.SetColourMode(0);
                      on.SetPalette(8, 0);
                    }},
        BadArgument{"mode 0 palette value 8",
                    [](Screen& on) {
                      on.SetColourMode(0);
                      on.SetPalette(0, 8);
                    }},
        BadArgument{"colour mode 1", [](Screen& on) { on.SetColourMode(1); }},
        BadArgument{"active page 2", [](Screen& on) { on.SetScreenPages(2, std::nullopt); }},
        BadArgument{"visible page -1", [](Screen& on) { on.SetScreenPages(0, -1); }},
        BadArgument{"viewport x 640",
                    [](Screen& on) { on.SetViewport(0, 0, 640, 10, std::nullopt, std::nullopt); }},
        BadArgument{"viewport y -1",
                    [](Screen& on) { on.SetViewport(0, -1, 10, 10, std::nullopt, std::nullopt); }},
        BadArgument{"viewport y 400",
                    [](Screen& on) { on.SetViewport(0, 0, 10, 400, std::nullopt, 3); }},
        BadArgument{"window x1 = x2", [](Screen& on) { on.SetWindow(1, 0, 1, 10, false); }},
        BadArgument{"window y1 = y2", [](Screen& on) { on.SetWindow(0, 5, 10, 5, true); }},
        BadArgument{"window wider than single precision",
                    [](Screen& on) { on.SetWindow(-3e38f, 0, 3e38f, 10, false); }},
        BadArgument{"text row 0", [](Screen& on) { on.LocateText(0, 1); }},
        BadArgument{"text row 26", [](Screen& on) { on.LocateText(26, std::nullopt); }},
        BadArgument{"text column 0", [](Screen& on) { on.LocateText(1, 0); }},
        BadArgument{"text column 81", [](Screen& on) { on.LocateText(std::nullopt, 81); }},
        BadArgument{"text window top 0", [](Screen& on) { on.SetTextWindow(0, 5); }},
        BadArgument{"text window bottom 26", [](Screen& on) { on.SetTextWindow(5, 26); }},
        BadArgument{"text window top below bottom", [](Screen& on) { on.SetTextWindow(10, 9); }},
        BadArgument{"text colour 8", [](Screen& on) { on.SetTextColour(8); }},
        BadArgument{"empty tile", [](Screen& on) { on.PaintArea(At(0, 0), "", 1); }},
        BadArgument{"tile of 65 rows",
                    [](Screen& on) { on.PaintArea(At(0, 0), std::string(257, '\x01'), 1); }}));

TEST_F(ScreenTest, LargestTileIsAccepted) {
  std::string tile(256, '\0');  // 64 rows, the last one colour 1
  // Byte 252 is plane 0 of row 252 / 4 = 63. Screen row 127 uses it again, because 127 % 64 = 63.
  tile[252] = '\xFF';
  s.PaintArea(At(0, 0), tile, 15);
  EXPECT_EQ(At0(0, 62), 0);
  EXPECT_EQ(At0(0, 63), 1);
  EXPECT_EQ(At0(0, 127), 1);
}

// --- The count of changes --------------------------------------------

// A host that has shown the screen skips looking at its pixels while the
// count stays: every call that can change what shows must move it, and
// looking must not.
TEST_F(ScreenTest, EveryCallThatChangesWhatShowsMovesTheCount) {
  // The calls run in this order on one screen and build on each other. Page 1 is both active and
  // visible from the third call on, so the drawing calls after it change what shows. The palette
  // call comes after the switch to mode 0, where 5 is a valid value.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"Reset", [&] { s.Reset(); }},
      {"SetColourMode", [&] { s.SetColourMode(0); }},
      {"SetScreenPages", [&] { s.SetScreenPages(1, 1); }},
      {"SetPalette", [&] { s.SetPalette(3, 5); }},
      {"SetViewport", [&] { s.SetViewport(10, 10, 100, 100, 2, 3); }},
      {"ResetViewport", [&] { s.ResetViewport(); }},
      {"DrawLine", [&] { s.DrawLine(At(1, 1), At(50, 9), 4); }},
      {"DrawBox", [&] { s.DrawBox(At(5, 5), At(60, 40), 5); }},
      {"FillBox", [&] { s.FillBox(At(5, 5), At(60, 40), 6); }},
      {"FillBox by numbers", [&] { s.FillBox(7, 7, 70, 50, 7); }},
      {"PaintArea", [&] { s.PaintArea(At(300, 300), std::string(4, '\xFF'), 9); }},
      {"ClearScreen", [&] { s.ClearScreen(ClearKind::All); }},
      {"WritePlaneBytes", [&] { s.WritePlaneBytes(1, 80, "\xFF"); }},
      {"PrintText", [&] { s.PrintText("A", false); }},
      {"PrintNumber", [&] { s.PrintNumber(12, true); }},
      {"SetTextWindow", [&] { s.SetTextWindow(2, 20); }},
  };
  for (const auto& [what, call] : calls) {
    // Read afresh for each call, so that one call's change cannot hide another that leaves the
    // count alone.
    const uint64_t before = s.Changes();
    call();
    EXPECT_NE(s.Changes(), before) << what;
  }
  const uint64_t now = s.Changes();
  (void)s.Pixel(0, 1, 1);
  (void)s.Cell(1, 1);
  (void)s.PaletteGrb(3);
  s.MarkShown();
  EXPECT_EQ(s.Changes(), now);
  // Counts of two screens may be equal, so a host also needs the identity to notice that it has
  // been given another screen.
  EXPECT_NE(std::make_unique<Screen>()->Id(), s.Id());
}

// Drawing on the page that is not shown and printing what the text already
// shows change nothing that shows (a host need not look); showing that page
// does.
TEST_F(ScreenTest, WhatChangesNothingThatShowsLeavesTheCount) {
  s.SetScreenPages(1, 0);
  // Read after the page call, so that only the drawing on hidden page 1 is measured.
  const uint64_t before = s.Changes();
  s.DrawLine(At(1, 1), At(50, 9), 4);
  s.DrawBox(At(5, 5), At(60, 40), 5);
  s.FillBox(At(5, 5), At(60, 40), 6);
  s.FillBox(7, 7, 70, 50, 7);
  s.PaintArea(At(300, 300), std::string(4, '\xFF'), 9);
  s.ClearScreen(ClearKind::Graphics);
  s.WritePlaneBytes(1, 80, "\xFF");
  EXPECT_EQ(s.Changes(), before);
  s.ClearScreen(ClearKind::Text);
  // Clearing the text moves the count even though nothing had been printed yet.
  EXPECT_NE(s.Changes(), before);
  // Text printed again as it stands changes no cell.
  s.LocateText(3, 1);
  s.PrintText("AB\x82\xa0", false);
  s.PrintNumber(-7, false);
  const uint64_t printed = s.Changes();
  // Goes back to the same cells; without this the second printing would land after the first and
  // change new ones.
  s.LocateText(3, 1);
  s.PrintText("AB\x82\xa0", false);
  s.PrintNumber(-7, false);
  EXPECT_EQ(s.Changes(), printed);
  const uint64_t shown = s.Changes();
  // Page 1 has been drawn on since the start of the test, and now it becomes visible.
  s.SetScreenPages(1, 1);
  EXPECT_NE(s.Changes(), shown);
}

}  // namespace
}  // namespace veld
