#include "title/panel.h"

#include <gtest/gtest.h>

#include <vector>

namespace veld {
namespace {

TrigTables Tables() {
  TrigTables t;
  BuildTrigTables(t);
  return t;
}

std::vector<PanelStrip> Strips(const PanelGeometry& g) {
  std::vector<PanelStrip> strips;
  ForEachStrip(g, [&](const PanelStrip& s) { strips.push_back(s); });
  return strips;
}

struct GeometryCase {
  int angle;
  int panel;
  int sxa, sxb, ha, hb, dir, step;
  float w;
};

class PanelGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PanelGeometryTest, EndsHeightsAndStripWidth) {
  const GeometryCase& c = GetParam();
  PanelGeometry g = ComputePanel(c.angle, c.panel, Tables());
  EXPECT_EQ(g.sxa, c.sxa);
  EXPECT_EQ(g.sxb, c.sxb);
  EXPECT_EQ(g.ha, c.ha);
  EXPECT_EQ(g.hb, c.hb);
  EXPECT_EQ(g.dir, c.dir);
  EXPECT_EQ(g.step, c.step);
  EXPECT_EQ(g.strip, c.step + 1);
  EXPECT_FLOAT_EQ(g.w, c.w);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, PanelGeometryTest,
    ::testing::Values(
        // Facing the viewer: 42 either side of the centre, 83 high, 4-pixel strips.
        GeometryCase{0, 1, 158, 242, 83, 83, 1, 3, 84.01f},
        GeometryCase{0, 2, 278, 362, 83, 83, 1, 3, 84.01f},
        GeometryCase{0, 3, 398, 482, 83, 83, 1, 3, 84.01f},
        // Edge-on: no width at all; the near end is 143 high, the far 59.
        GeometryCase{90, 2, 320, 320, 143, 59, 1, 0, 0.01f},
        GeometryCase{270, 2, 320, 320, 59, 143, 1, 0, 0.01f},
        // From behind: the ends swap and the columns run backwards.
        GeometryCase{180, 2, 278, 362, 83, 83, -1, 3, 84.01f},
        // Turned 30 degrees: the left end is nearer, so taller.
        GeometryCase{30, 1, 155, 230, 105, 69, 1, 3, 75.01f}));

TEST(PanelStrips, FacingPanelHasTwentyOneStripsOverEightColumns) {
  PanelGeometry g = ComputePanel(0, 2, Tables());
  struct KC {
    int k, column;
  };
  const KC expected[] = {{0, 0},  {4, 0},  {8, 0},  {12, 1}, {16, 1}, {20, 1}, {24, 2},
                         {28, 2}, {32, 3}, {36, 3}, {40, 3}, {44, 4}, {48, 4}, {52, 4},
                         {56, 5}, {60, 5}, {64, 6}, {68, 6}, {72, 6}, {76, 7}, {80, 7}};
  std::vector<PanelStrip> strips = Strips(g);
  ASSERT_EQ(strips.size(), std::size(expected));
  for (size_t i = 0; i < strips.size(); ++i) {
    EXPECT_EQ(strips[i].k, expected[i].k) << i;
    EXPECT_EQ(strips[i].column, expected[i].column) << i;
    EXPECT_EQ(strips[i].h, 83) << i;
  }
}

TEST(PanelStrips, BackFacingPanelStartsWithTheLastColumn) {
  std::vector<PanelStrip> strips = Strips(ComputePanel(180, 1, Tables()));
  ASSERT_FALSE(strips.empty());
  EXPECT_EQ(strips.front().k, 0);
  EXPECT_EQ(strips.front().column, 7);
  EXPECT_EQ(strips.back().column, 0);
}

TEST(PanelStrips, EdgeOnPanelDrawsNothing) {
  for (int angle : {90, 270})
    for (int panel = 1; panel <= 3; ++panel)
      EXPECT_TRUE(Strips(ComputePanel(angle, panel, Tables())).empty()) << angle;
}

TEST(PanelStrips, HeightFollowsTheSlopeFromNearToFarEnd) {
  PanelGeometry g = ComputePanel(30, 1, Tables());
  std::vector<PanelStrip> strips = Strips(g);
  ASSERT_FALSE(strips.empty());
  EXPECT_EQ(strips.front().h, 105);
  for (size_t i = 1; i < strips.size(); ++i) EXPECT_LE(strips[i].h, strips[i - 1].h);
  EXPECT_GE(strips.back().h, 69);
}

// At every angle the strips cover the panel from end to end without gaps,
// stay on the screen, and take the columns in order.
TEST(PanelStrips, EveryAngleCoversThePanelWithinTheScreen) {
  TrigTables t = Tables();
  for (int panel = 1; panel <= 3; ++panel) {
    for (int angle = 0; angle < 360; ++angle) {
      PanelGeometry g = ComputePanel(angle, panel, t);
      std::vector<PanelStrip> strips = Strips(g);
      SCOPED_TRACE(testing::Message() << "panel " << panel << " angle " << angle);
      if (g.sxb - g.sxa < 1) {
        EXPECT_TRUE(strips.empty());
        continue;
      }
      ASSERT_FALSE(strips.empty());
      EXPECT_EQ(strips.front().k, 0);
      EXPECT_GE(strips.back().k + g.step, g.sxb - g.sxa - 1);
      // A narrow panel can skip columns, but a first column wider than half
      // a pixel always gets a strip.
      if (g.w > 4.5f) {
        EXPECT_EQ(strips.front().column, g.dir == 1 ? 0 : 7);
      }
      for (size_t i = 0; i < strips.size(); ++i) {
        const PanelStrip& s = strips[i];
        EXPECT_GE(g.sxa + s.k, 0);
        EXPECT_LE(g.sxa + s.k + g.step, 639);
        EXPECT_GE(s.h, 59);
        EXPECT_LE(s.h, 143);
        EXPECT_GE(s.column, 0);
        EXPECT_LE(s.column, 7);
        if (i > 0) {
          EXPECT_EQ(s.k, strips[i - 1].k + g.strip);
          EXPECT_GE((s.column - strips[i - 1].column) * g.dir, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace veld
