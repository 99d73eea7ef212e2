// The view's lattice tables: corners, their rotations and the wall rings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

class Lattice : public ::testing::Test {
 protected:
  void SetUp() override { g.BuildTables(); }
  GameRig rig;
  Game& g = *rig.game;
};

TEST_F(Lattice, PointsSurroundTheViewersCell) {
  EXPECT_EQ(g.LatticePoints[0].X, -400);
  EXPECT_EQ(g.LatticePoints[0].Y, -400);
  EXPECT_EQ(g.LatticePoints[99].X, 500);
  EXPECT_EQ(g.LatticePoints[99].Y, 500);
  EXPECT_EQ(g.LatticePoints[45].X, 100);  // i = 4 selects y, j = 5 x
  EXPECT_EQ(g.LatticePoints[45].Y, 0);
}

TEST_F(Lattice, RotationForHeadingZeroIsTheLatticeItself) {
  for (int n = 0; n < kLatticeSize; ++n) {
    EXPECT_EQ(g.RotatedLattice[0][n].rx, g.LatticePoints[n].X) << n;
    EXPECT_EQ(g.RotatedLattice[0][n].ry, g.LatticePoints[n].Y) << n;
  }
}

TEST_F(Lattice, RotatedPointsForSomeHeadings) {
  struct Case {
    int k, n, rx, ry;
  } cases[] = {
      {6, 99, -500, 500},    // 90 degrees: (x, y) -> (-y, x)
      {6, 4, 400, 0},        // (0, -400)
      {12, 99, -500, -500},  // 180 degrees
      {3, 55, 0, 141},       // 45 degrees: (100, 100) straight ahead
      {18, 45, 0, -100},     // 270 degrees: (100, 0)
      {1, 45, 97, 26},       // 15 degrees: (100 cos 15, 100 sin 15)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "k " << c.k << " n " << c.n);
    EXPECT_EQ(g.RotatedLattice[c.k][c.n].rx, c.rx);
    EXPECT_EQ(g.RotatedLattice[c.k][c.n].ry, c.ry);
  }
}

TEST_F(Lattice, RingSizes) {
  const int sizes[8] = {0, 4, 12, 20, 28, 36, 32, 24};
  for (int d = 1; d <= kWallRings; ++d) EXPECT_EQ(g.WallRings[d].Count, sizes[d]) << d;
}

TEST_F(Lattice, RingOneIsTheViewersOwnCell) {
  const int expected[4][4] = {{44, 54, -1, 0}, {54, 55, 0, 1}, {55, 45, 1, 0}, {45, 44, 0, -1}};
  for (int e = 0; e < 4; ++e) {
    const WallSegment& s = g.WallRings[1].Segments[e];
    EXPECT_EQ(s.A, expected[e][0]);
    EXPECT_EQ(s.B, expected[e][1]);
    EXPECT_EQ(s.GridDX, expected[e][2]);
    EXPECT_EQ(s.GridDY, expected[e][3]);
  }
}

TEST_F(Lattice, SegmentOnTheLatticeEdgeBelongsToRingFive) {
  int found_in = 0;
  for (int d = 1; d <= kWallRings; ++d)
    for (int e = 0; e < g.WallRings[d].Count; ++e) {
      const WallSegment& s = g.WallRings[d].Segments[e];
      if (s.A == 40 && s.B == 50) {
        found_in = d;
        EXPECT_EQ(s.GridDX, -9);
        EXPECT_EQ(s.GridDY, 0);
      }
    }
  EXPECT_EQ(found_in, 5);
}

// Ring d must be exactly the cell edges between distance d - 1 and d from
// the viewer's cell whose corners lie in the lattice, each once, with the
// grid offset of the wall place between the two cells.
TEST_F(Lattice, EveryRingIsItsDiamondBoundaryInsideTheLattice) {
  std::set<std::tuple<int, int>> seen;  // wall places over all rings
  for (int d = 1; d <= kWallRings; ++d) {
    SCOPED_TRACE(d);
    for (int e = 0; e < g.WallRings[d].Count; ++e) {
      const WallSegment& s = g.WallRings[d].Segments[e];
      const LatticePoint& a = g.LatticePoints[s.A];
      const LatticePoint& b = g.LatticePoints[s.B];
      ASSERT_EQ(std::abs(a.X - b.X) + std::abs(a.Y - b.Y), 100) << s.A << "-" << s.B;
      // The two cells beside the wall place.
      bool across_x = (s.GridDX & 1) != 0;
      ASSERT_NE(across_x, (s.GridDY & 1) != 0);
      int c1x = across_x ? (s.GridDX - 1) / 2 : s.GridDX / 2;
      int c1y = across_x ? s.GridDY / 2 : (s.GridDY - 1) / 2;
      int c2x = across_x ? c1x + 1 : c1x;
      int c2y = across_x ? c1y : c1y + 1;
      int n1 = std::abs(c1x) + std::abs(c1y);
      int n2 = std::abs(c2x) + std::abs(c2y);
      EXPECT_EQ(std::min(n1, n2), d - 1) << s.A << "-" << s.B;
      EXPECT_EQ(std::max(n1, n2), d) << s.A << "-" << s.B;
      EXPECT_TRUE(seen.insert({s.GridDX, s.GridDY}).second) << s.A << "-" << s.B;
    }
    // Count the boundary edges that fit the lattice, from the definition.
    int inside = 0;
    for (int wy = -9; wy <= 9; ++wy)
      for (int wx = -9; wx <= 9; ++wx) {
        if (((wx & 1) != 0) == ((wy & 1) != 0)) continue;
        bool across_x = (wx & 1) != 0;
        int c1x = across_x ? (wx - 1) / 2 : wx / 2, c1y = across_x ? wy / 2 : (wy - 1) / 2;
        int c2x = across_x ? c1x + 1 : c1x, c2y = across_x ? c1y : c1y + 1;
        int n1 = std::abs(c1x) + std::abs(c1y), n2 = std::abs(c2x) + std::abs(c2y);
        // The edge's corners in world units relative to the viewer's cell.
        int x1 = across_x ? 50 * (wx + 1) : 50 * wx, y1 = across_x ? 50 * wy : 50 * (wy + 1);
        int x2 = across_x ? x1 : x1 + 100, y2 = across_x ? y1 + 100 : y1;
        bool in_lattice = x1 >= -400 && x2 <= 500 && y1 >= -400 && y2 <= 500;
        if (std::min(n1, n2) == d - 1 && std::max(n1, n2) == d && in_lattice) ++inside;
      }
    EXPECT_EQ(inside, g.WallRings[d].Count);
  }
}

}  // namespace
}  // namespace veld
