// The first-person view: the lattice in the viewer's frame, clipping to the
// field of view, walls drawn into the open spans, the sprite pass and the
// three backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/core/game.h"
#include "platform/rounding.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

constexpr int kWire = 13;
constexpr int kPaint = 1;

class View : public ::testing::Test {
 protected:
  void SetUp() override {
    g.BuildTables();
    g.WallMode = kWire;
    g.Floor = 3;
    g.EyeHeight = 20;
  }

  // A sprite image painted all in one colour.
  void PlainSprite(int image, int colour) {
    g.DecodeSpriteLine(image, std::string(kSpriteDigits, "0123456789ABCDEF"[colour]));
  }

  void Stand(int x, int y, int heading) {
    g.PlayerX = static_cast<int16_t>(x);
    g.PlayerY = static_cast<int16_t>(y);
    g.PlayerHeading = static_cast<int16_t>(heading);
    g.UpdateViewVertices();
  }

  int AddSprite(int x, int y, int lift, int height, int sprite) {
    const int i = g.DrawList.Append();
    g.DrawList.X[i] = static_cast<int16_t>(x);
    g.DrawList.Y[i] = static_cast<int16_t>(y);
    g.DrawList.Lift[i] = static_cast<int16_t>(lift);
    g.DrawList.Height[i] = static_cast<int16_t>(height);
    g.DrawList.Sprite[i] = static_cast<int16_t>(sprite);
    g.DrawList.Kind[i] = 3;
    return i;
  }

  // The colour at logical (x, y) of the view's window on the drawing page.
  int At(int x, int y) const {
    const Screen& s = rig.platform.screen;
    return s.Pixel(s.ActivePage(), x + 320, 199 - y);
  }

  // Logical columns -100..100 of row y where the colour is c.
  std::vector<int> ColumnsOf(int y, int c) const {
    std::vector<int> xs;
    for (int x = -100; x <= 100; ++x)
      if (At(x, y) == c) xs.push_back(x);
    return xs;
  }

  // How many pixels of the view show colour c.
  int CountInView(int c) const {
    int n = 0;
    for (int y = -100; y <= 99; ++y) n += static_cast<int>(ColumnsOf(y, c).size());
    return n;
  }

  void OneSpan(int left, int right) {
    g.SpanList.Count = 1;
    g.SpanList.Left[1] = static_cast<int16_t>(left);
    g.SpanList.Right[1] = static_cast<int16_t>(right);
    g.SpanList.Closed[1] = 0;
  }

  GameRig rig;
  Game& g = *rig.game;
};

// --- The lattice in the viewer's frame ---------------------------------------

TEST_F(View, VerticesTurnTheLatticeByWholeStepsAndTheOffsetByTheHeading) {
  struct Case {
    int x, y, heading, point, vx, vy;
  } cases[] = {
      {350, 350, 0, 54, -50, 50},  // centre of a cell, the far left corner
      {350, 350, 0, 55, 50, 50},
      {310, 380, 90, 55, -20, 90},  // looking +x: the corner is 90 ahead, 20 left
      // Heading 20: the lattice turns by 15 (point 55 to (71, 122)), the offset
      // (50, 50) by 20 degrees (to (30, 64)).
      {350, 350, 20, 55, 41, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    Stand(c.x, c.y, c.heading);
    EXPECT_EQ(g.ViewVertices.X[c.point], c.vx);
    EXPECT_EQ(g.ViewVertices.Y[c.point], c.vy);
    EXPECT_EQ(g.ViewVertices.Top[c.point], 60);
    EXPECT_EQ(g.ViewVertices.Bottom[c.point], 0);
  }
}

// --- Clipping to the field of view -------------------------------------------

TEST(ClipWallToView, EveryCode) {
  struct Case {
    const char* what;
    int32_t in[4];
    bool visible;
    int32_t out[4];
  } cases[] = {
      {"0: both beyond the left edge", {-50, 10, -30, 5}, false, {}},
      {"8: both beyond the right edge", {50, 10, 30, 5}, false, {}},
      {"4: wholly inside", {-10, 50, 10, 50}, true, {-10, 50, 10, 50}},
      {"1: first end to the left edge", {-100, 50, 0, 50}, true, {-50, 50, 0, 50}},
      {"1: truncated toward zero", {-70, 30, 10, 90}, true, {-47, 47, 10, 90}},
      {"3: second end to the left edge", {0, 50, -100, 50}, true, {0, 50, -50, 50}},
      {"7: first end to the right edge", {100, 50, 0, 50}, true, {50, 50, 0, 50}},
      {"5: second end to the right edge", {0, 50, 100, 50}, true, {0, 50, 50, 50}},
      {"2: across the field, left to right", {-100, 50, 100, 50}, true, {-50, 50, 50, 50}},
      {"2: the second cut uses the new first end",
       {-200, 100, 300, 200},
       true,
       {-116, 116, 174, 174}},
      {"6: across the field, right to left", {100, 50, -100, 50}, true, {50, 50, -50, 50}},
      {"6: the second cut uses the new first end",
       {300, 200, -200, 100},
       true,
       {175, 175, -116, 116}},
      {"behind the viewer", {-10, -5, 10, 0}, false, {}},
      {"first end behind, then 7", {20, -31, -10, 60}, true, {7, 7, -10, 60}},
      {"second end behind, then 5", {-10, 60, 20, -31}, true, {-10, 60, 6, 6}},
      {"own cell's left wall: a single point", {-50, -50, -50, 50}, true, {-50, 50, -50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    ASSERT_EQ(Game::ClipWallToView(x1, y1, x2, y2), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(x1, c.out[0]);
    EXPECT_EQ(y1, c.out[1]);
    EXPECT_EQ(x2, c.out[2]);
    EXPECT_EQ(y2, c.out[3]);
  }
}

// --- Walls into the spans --------------------------------------------------------

// A flat wall (top 50, bottom -50 at both ends) into the one span -50..50 in
// wireframe: which columns of the horizon row got a vertical edge, and what
// is left of the span.
TEST_F(View, WallIntoOneSpanByCode) {
  struct Span {
    int left, right, closed;
  };
  struct Case {
    const char* what;
    int sx1, sx2;
    std::vector<int> edges;
    std::vector<Span> spans;
  } cases[] = {
      {"0: both left", -80, -60, {}, {{-50, 50, 0}}},
      {"8: both right", 60, 80, {}, {{-50, 50, 0}}},
      {"0: an end exactly on the left edge is outside", -70, -50, {}, {{-50, 50, 0}}},
      {"1: first left, second inside", -70, 20, {20}, {{20, 50, 0}}},
      {"1: the end on the edge gets no vertical edge", -50, 20, {20}, {{20, 50, 0}}},
      {"3: first inside, second left", 20, -70, {20}, {{20, 50, 0}}},
      {"5: first inside, second right", -20, 70, {-20}, {{-50, -20, 0}}},
      {"5: an end exactly on the right edge is outside", -20, 50, {-20}, {{-50, -20, 0}}},
      {"7: first right, second inside", 70, -20, {-20}, {{-50, -20, 0}}},
      {"2: covers the span", -70, 70, {}, {{-50, 50, 1}}},
      {"2: ends exactly on both edges", -50, 50, {}, {{-50, 50, 1}}},
      {"6: covers the span, drawn right to left", 70, -70, {}, {{-50, 50, 1}}},
      {"4: split, the new span after the old", -10, 30, {-10, 30}, {{-50, -10, 0}, {30, 50, 0}}},
      {"4: split, ends the other way round", 30, -10, {-10, 30}, {{-50, -10, 0}, {30, 50, 0}}},
      {"4: a wall seen edge-on", 5, 5, {5}, {{-50, 5, 0}, {5, 50, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.platform.screen.ClearScreen(ClearKind::Graphics);
    rig.platform.screen.SetWindow(-320, -200, 319, 199, false);
    OneSpan(-50, 50);
    g.DrawWallInSpans(c.sx1, c.sx2, 50, -50, 50, -50, g.WallTiles[1]);
    EXPECT_EQ(ColumnsOf(0, kWire), c.edges);
    ASSERT_EQ(g.SpanList.Count, static_cast<int>(c.spans.size()));
    for (int u = 1; u <= g.SpanList.Count; ++u) {
      EXPECT_EQ(g.SpanList.Left[u], c.spans[u - 1].left) << u;
      EXPECT_EQ(g.SpanList.Right[u], c.spans[u - 1].right) << u;
      EXPECT_EQ(g.SpanList.Closed[u], c.spans[u - 1].closed) << u;
    }
    EXPECT_EQ(g.ScreenFull, c.spans.size() == 1 && c.spans[0].closed == 1);
    // The top and bottom edges stay inside the span they were drawn into.
    for (int x : {-51, 51}) EXPECT_EQ(At(x, 50), 0) << x;
  }
}

TEST_F(View, PaintFillsTheFaceUpToItsOutline) {
  g.WallMode = kPaint;
  rig.platform.screen.SetWindow(-320, -200, 319, 199, false);
  OneSpan(-100, 100);
  g.DrawWallInSpans(-20, 40, 30, -10, 20, -5, g.WallTiles[3]);
  EXPECT_EQ(At(-20, 0), 1);  // outline colour is the setting
  EXPECT_EQ(At(40, 0), 1);
  // Inside: the 13/3 checkerboard of ring 3; outside: untouched.
  EXPECT_EQ(At(0, 0), 3);  // pixel (320, 199): x + y odd
  EXPECT_EQ(At(1, 0), 13);
  EXPECT_EQ(At(-21, 0), 0);
  EXPECT_EQ(At(41, 0), 0);
  EXPECT_EQ(At(0, 35), 0);
}

// A sunk eye puts the bottom edge on the horizon, where the seed lies: the
// fill then starts on the outline and the face stays unfilled.
TEST_F(View, SeedOnTheOutlineLeavesTheFaceUnfilled) {
  g.WallMode = kPaint;
  rig.platform.screen.SetWindow(-320, -200, 319, 199, false);
  OneSpan(-100, 100);
  g.DrawWallInSpans(-20, 40, 30, 0, 30, 0, g.WallTiles[2]);
  EXPECT_EQ(At(10, 0), 1);
  EXPECT_EQ(At(10, 10), 0);
  EXPECT_EQ(At(11, 10), 0);
}

// Were the span list ever full, a split gives up the smaller piece: nothing
// behind the wall may stay open, and nothing is written past the list.
TEST_F(View, FullSpanListGivesUpTheSmallerPiece) {
  struct Case {
    int sx1, sx2, left, right;
  } cases[] = {
      {-40, 10, 10, 50},    // left piece 10 wide, right 40: keep the right
      {-10, 40, -50, -10},  // left 40, right 10: keep the left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sx1);
    rig.platform.screen.SetWindow(-320, -200, 319, 199, false);
    g.SpanList.Count = kSpanSlots;
    for (int u = 1; u <= kSpanSlots; ++u) {
      g.SpanList.Left[u] = 90;
      g.SpanList.Right[u] = 95;
      g.SpanList.Closed[u] = 1;
    }
    g.SpanList.Left[1] = -50;
    g.SpanList.Right[1] = 50;
    g.SpanList.Closed[1] = 0;
    g.DrawWallInSpans(c.sx1, c.sx2, 50, -50, 50, -50, g.WallTiles[1]);
    EXPECT_EQ(g.SpanList.Count, kSpanSlots);
    EXPECT_EQ(g.SpanList.Left[1], c.left);
    EXPECT_EQ(g.SpanList.Right[1], c.right);
    EXPECT_EQ(g.SpanList.Closed[1], 0);
  }
}

// --- Sprites ------------------------------------------------------------------------

TEST_F(View, SpritesFarthestFirstAndEqualDepthsInListOrder) {
  PlainSprite(1, 3);
  PlainSprite(2, 5);
  struct Entry {
    int y, sprite;
  };
  struct Case {
    const char* what;
    Entry first, second;
    int centre;  // colour at the sprites' common centre
  } cases[] = {
      {"equal depth: the later entry on top", {450, 1}, {450, 2}, 5},
      {"equal depth, the other order", {450, 2}, {450, 1}, 3},
      {"the nearer on top though listed first", {420, 1}, {480, 2}, 3},
      {"the nearer on top when listed last", {480, 2}, {420, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.DrawList.Count = 0;
    AddSprite(350, c.first.y, 0, 30, c.first.sprite);
    AddSprite(350, c.second.y, 0, 30, c.second.sprite);
    Stand(350, 350, 0);
    g.DrawView();
    EXPECT_EQ(At(0, -5), c.centre);
    EXPECT_EQ(g.DrawList.DepthKey[1], -1);
    EXPECT_EQ(g.DrawList.DepthKey[2], -1);
  }
}

// Heading 90 (looking +x) from the centre of cell (3, 3). Every entry gets its
// place in the viewer's frame, drawn or not.
TEST_F(View, EveryEntryPlacedAndOnlyThoseAheadAndNearDrawn) {
  struct Case {
    const char* what;
    int x, y;
    int view_x, view_y;
    bool drawn;
  } cases[] = {
      {"ahead, next cell", 450, 350, 0, 100, true},
      {"level with the viewer", 350, 450, -100, 0, false},
      {"behind", 250, 350, 0, -100, false},
      {"five cells away", 850, 350, 0, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.platform.screen.ClearScreen(ClearKind::Graphics);
    PlainSprite(1, 3);
    g.DrawList.Count = 0;
    AddSprite(c.x, c.y, 0, 30, 1);
    Stand(350, 350, 90);
    g.DrawView();
    EXPECT_EQ(g.DrawList.ViewX[1], c.view_x);
    EXPECT_EQ(g.DrawList.ViewY[1], c.view_y);
    EXPECT_EQ(CountInView(3) > 0, c.drawn);
  }
}

// From the centre of cell (3, 3) heading 0, a wall on the far side of the
// next cell (ring 2) stands between -36 and 36.
TEST_F(View, SpriteBehindANearerWallIsNotDrawnOverIt) {
  PlainSprite(1, 3);
  PlainSprite(2, 5);
  g.MazeGrid.Set(7, 10, 1);
  AddSprite(350, 550, 0, 30, 2);  // beyond the wall
  AddSprite(350, 420, 0, 30, 1);  // in front of it
  Stand(350, 350, 0);
  g.DrawView();
  EXPECT_EQ(CountInView(5), 0);
  EXPECT_EQ(At(0, -5), 3);
  EXPECT_EQ(At(-30, 29), kWire);  // the wall's top edge, 40 * 110 / 151
}

// A sprite wider than the wall in front of it shows in the open spans on
// both sides, each time clipped to that span.
TEST_F(View, SpriteStraddlingTwoSpansIsDrawnInEachOnly) {
  PlainSprite(2, 5);
  g.MazeGrid.Set(7, 10, 1);
  AddSprite(350, 550, 0, 300, 2);  // 92 wide, centred, 200 ahead
  Stand(350, 350, 0);
  g.DrawView();
  EXPECT_EQ(At(-40, 20), 5);
  EXPECT_EQ(At(40, 20), 5);
  for (int x = -35; x <= 35; ++x) EXPECT_EQ(At(x, 20), 0) << x;
  EXPECT_EQ(At(-47, 20), 0);  // beyond the sprite's own edge
  EXPECT_EQ(At(47, 20), 0);
}

// A wall ahead fills the view after ring 1: a sprite in the viewer's own cell
// is clipped against the whole view, one in the next cell against the closed
// ring-1 spans, and one farther than the deepest ring is not considered even
// where an old snapshot would let it through.
TEST_F(View, OwnCellSpriteUsesTheWholeView) {
  PlainSprite(1, 3);
  PlainSprite(2, 5);
  PlainSprite(3, 6);
  g.MazeGrid.Set(7, 8, 1);
  g.SpanSnapshot[2].Count = 1;
  g.SpanSnapshot[2].Left[1] = -100;
  g.SpanSnapshot[2].Right[1] = 100;
  g.SpanSnapshot[2].Closed[1] = 0;
  AddSprite(350, 390, 0, 30, 1);
  AddSprite(350, 450, 0, 30, 2);
  AddSprite(350, 550, 0, 30, 3);
  Stand(350, 350, 0);
  g.DrawView();
  ASSERT_EQ(g.DeepestRing, 1);
  EXPECT_GT(CountInView(3), 0);
  EXPECT_EQ(CountInView(5), 0);
  EXPECT_EQ(CountInView(6), 0);
}

// Cells 9 x 16 of size 2: 18 x 32, centred, row 0 at the bottom; the later
// cell wins on the shared edges, and colour 0 leaves the page alone.
TEST_F(View, SpriteCellsAndTransparency) {
  std::string line(kSpriteDigits, '0');
  line[0] = '7';                  // top row, left column
  line[kSpriteDigits - 9] = '4';  // bottom row, left column
  line[kSpriteDigits - 8] = '5';  // bottom row, next column
  g.DecodeSpriteLine(1, line);
  Screen& s = rig.platform.screen;
  s.SetWindow(-320, -200, 319, 199, false);
  s.FillBox(veld::At(-50, -50), veld::At(50, 50), 2);
  g.DrawSprite(1, 0, 0, 2);
  EXPECT_EQ(At(-9, -16), 4);  // xs[0] = -9, ys[0] = -16
  EXPECT_EQ(At(-8, -15), 4);
  EXPECT_EQ(At(-7, -16), 5);  // shared edge x = -7: column 1 came later
  EXPECT_EQ(At(-5, -14), 5);
  EXPECT_EQ(At(-4, -16), 2);  // transparent
  EXPECT_EQ(At(-9, 16), 7);   // top row: ys[15] = 14 .. ys[16] = 16
  EXPECT_EQ(At(-9, 13), 2);
  EXPECT_EQ(At(0, 0), 2);
}

// A row's cells of one colour drawn as one box paint what the cells drawn
// one by one paint: random images with runs of colours and holes, at sizes
// from a pixel a cell to larger than the view, anywhere and clipped.
TEST_F(View, SpriteRowsOfOneColourPaintAsTheirCells) {
  std::mt19937 rng(9);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  GameRig cells;
  Screen& s = rig.platform.screen;
  Screen& expected = cells.platform.screen;
  for (int round = 0; round < 200; ++round) {
    std::string line(kSpriteDigits, '0');
    for (size_t k = 0; k < line.size(); ++k)  // runs: the left neighbour's digit again
      line[k] = k % kSpriteColumns && pick(0, 2) ? line[k - 1] : "0123456789ABCDEF"[pick(0, 15)];
    g.DecodeSpriteLine(1, line);
    const int sx = pick(-150, 150), sy = pick(-120, 120);
    const float size = float(pick(-40, 400)) / 16;
    for (Screen* on : {&s, &expected}) {
      on->ResetViewport();
      on->SetWindow(-320, -200, 319, 199, false);
      on->ClearScreen(ClearKind::Graphics);
      if (round % 2)
        on->SetViewport(220 + round % 50, 100, 420 - round % 30, 299, std::nullopt, std::nullopt);
    }
    g.DrawSprite(1, sx, sy, size);
    const int32_t w = RoundHalfEven(size * 9), h = RoundHalfEven(size * 16);
    for (int r = 0; r < kSpriteRows; ++r) {
      for (int q = 0; q < kSpriteColumns; ++q) {
        const int colour = g.SpriteTable[1][q][r];
        if (colour == 0) continue;
        expected.FillBox(float(sx - w / 2 + w * q / 9), float(sy - h / 2 + h * r / 16),
                         float(sx - w / 2 + w * (q + 1) / 9), float(sy - h / 2 + h * (r + 1) / 16),
                         colour);
      }
    }
    ASSERT_EQ(0, std::memcmp(s.PageData(0), expected.PageData(0), Screen::kPageSize))
        << "round " << round << ": at (" << sx << ", " << sy << "), size " << size;
    EXPECT_EQ(s.CurrentPoint().x, expected.CurrentPoint().x);
    EXPECT_EQ(s.CurrentPoint().y, expected.CurrentPoint().y);
  }
}

// --- Whole views -------------------------------------------------------------------

// The viewer at the centre of cell (3, 3), heading 0, a wall on the cell's
// far side and one on its left.
TEST_F(View, WorkedExampleWallAheadFillsTheView) {
  g.MazeGrid.Set(7, 8, 1);  // +y side
  g.MazeGrid.Set(6, 7, 1);  // -x side: cut to one point, draws nothing
  Stand(350, 350, 0);
  g.DrawView();
  EXPECT_TRUE(g.ScreenFull);
  EXPECT_EQ(g.DeepestRing, 1);
  ASSERT_EQ(g.SpanSnapshot[1].Count, 1);
  EXPECT_EQ(g.SpanSnapshot[1].Closed[1], 1);
  // -50 * 110 / 51 = -107 and 107, beyond the view: top 86 and bottom -43
  // cross it from side to side, and nothing else is drawn.
  for (int y = -100; y <= 99; ++y) {
    const int expected = (y == 86 || y == -43) ? kWire : 0;
    for (int x = -100; x <= 100; ++x) ASSERT_EQ(At(x, y), expected) << x << "," << y;
  }
}

// Cell (3, 0), heading 0, a corridor along column 3 walled on both sides.
TEST_F(View, OpenCorridorReachesTheLastRing) {
  for (int gy = 1; gy <= 13; gy += 2) {
    g.MazeGrid.Set(6, gy, 1);
    g.MazeGrid.Set(8, gy, 1);
  }
  Stand(350, 50, 0);
  g.DrawView();
  EXPECT_FALSE(g.ScreenFull);
  EXPECT_EQ(g.DeepestRing, 7);
  // Each ring's side walls narrow the one span: 50 * 110 / 151 = 36, then
  // 21, 15 and 12 at depths 250, 350 and 450, where the lattice ends.
  EXPECT_EQ(ColumnsOf(0, kWire), (std::vector<int>{-36, -21, -15, -12, 12, 15, 21, 36}));
  const SpanTable& last = g.SpanSnapshot[7];
  ASSERT_EQ(last.Count, 1);
  EXPECT_EQ(last.Left[1], -12);
  EXPECT_EQ(last.Right[1], 12);
  EXPECT_EQ(last.Closed[1], 0);
  EXPECT_EQ(g.SpanSnapshot[2].Left[1], -36);
  EXPECT_EQ(g.SpanSnapshot[2].Right[1], 36);
}

// Every wall splits at most one span, so a view may hold far more than a
// dozen. Ring 5 walled on every other segment, its corners laid side by side
// at depth 300 in ring order: each wall stands alone in the open view and
// splits it.
TEST_F(View, ManySplitsStayInTheSpanList) {
  Stand(350, 350, 0);
  const WallRing& ring = g.WallRings[5];
  for (int e = 0; e < ring.Count; ++e) {
    const WallSegment& seg = ring.Segments[e];
    g.ViewVertices.X[seg.A] = static_cast<int16_t>(-170 + 10 * e);
    g.ViewVertices.Y[seg.A] = 300;
  }
  int walls = 0;
  for (int e = 0; e < ring.Count; e += 2) {
    const int gx = 7 + ring.Segments[e].GridDX, gy = 7 + ring.Segments[e].GridDY;
    if (!MazeModel::InMaze(gx, gy)) continue;
    g.MazeGrid.Set(gx, gy, 1);
    ++walls;
  }
  ASSERT_GT(walls, 11);
  g.DrawView();
  EXPECT_EQ(g.SpanList.Count, 1 + walls);
  EXPECT_EQ(g.SpanSnapshot[5].Count, 1 + walls);
  EXPECT_EQ(g.DeepestRing, 7);
  // The open pieces run left to right between the walls, none closed.
  std::vector<std::pair<int, int>> open;
  for (int u = 1; u <= g.SpanList.Count; ++u) {
    EXPECT_EQ(g.SpanList.Closed[u], 0) << u;
    open.emplace_back(g.SpanList.Left[u], g.SpanList.Right[u]);
  }
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open.front().first, -100);
  EXPECT_EQ(open.back().second, 100);
  for (size_t k = 1; k < open.size(); ++k) EXPECT_LT(open[k - 1].second, open[k].first) << k;
  // Each wall has both its vertical edges on the horizon row.
  EXPECT_EQ(static_cast<int>(ColumnsOf(0, kWire).size()), 2 * walls);
}

TEST_F(View, BackgroundsByStyleAndFloor) {
  struct Case {
    int mode, floor;
    bool tiled_floor;
  } cases[] = {{kWire, 1, false}, {kPaint, 3, false}, {kPaint, 1, true}, {kPaint, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.floor);
    rig.platform.screen.ResetViewport();
    rig.platform.screen.ClearScreen(ClearKind::Graphics);
    g.WallMode = static_cast<int16_t>(c.mode);
    g.Floor = static_cast<int16_t>(c.floor);
    Stand(350, 350, 0);
    g.DrawView();
    const Screen& s = rig.platform.screen;
    for (int py = 100; py <= 299; ++py)
      for (int px = 220; px <= 420; ++px) {
        int expected = 0;
        if (c.tiled_floor) expected = py <= 199 ? 6 : ((px + py) % 2 ? 6 : 8);
        ASSERT_EQ(s.Pixel(s.ActivePage(), px, py), expected) << px << "," << py;
      }
    for (auto [px, py] : {std::pair{219, 150}, {421, 150}, {300, 99}, {300, 300}})
      EXPECT_EQ(s.Pixel(s.ActivePage(), px, py), 15) << px << "," << py;
  }
}

// The view's window and its last clip stay in force: a box over the whole
// logical window lands only inside the view.
TEST_F(View, LeavesTheWindowAndTheClipInForce) {
  Stand(350, 350, 0);
  g.DrawView();
  Screen& s = rig.platform.screen;
  s.FillBox(veld::At(-320, -200), veld::At(319, 199), 9);
  EXPECT_EQ(s.Pixel(s.ActivePage(), 220, 100), 9);
  EXPECT_EQ(s.Pixel(s.ActivePage(), 420, 299), 9);
  EXPECT_EQ(s.Pixel(s.ActivePage(), 219, 150), 15);
  EXPECT_EQ(s.Pixel(s.ActivePage(), 10, 10), 0);
}

}  // namespace
}  // namespace veld
