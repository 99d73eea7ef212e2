// Moves stopped at walls, bearings between points, and enemies kept off the
// player.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// One row of the table: a wish to move from (old_x, old_y) to (new_x, new_y), and the place where
// the move must end. Positions and margin are in world units, 100 to a cell, while walls are in
// maze grid places.
struct MoveCase {
  const char* name;
  // The list does not own its pairs. They live as long as the static table, so a copy of a row
  // still points into that table.
  std::initializer_list<std::pair<int, int>> walls;  // grid places set to 1
  int old_x, old_y, new_x, new_y, margin;
  // want_hit is not the same as "the position changed": a move ending exactly on the margin line
  // at 120 keeps its position and still counts as a hit, while 121 does not.
  int want_x, want_y, want_hit;
};

// Most cases move inside cell (1, 1): x and y 100..199, grid (3, 3); its
// sides are (2, 3) -X, (4, 3) +X, (3, 2) -Y, (3, 4) +Y. With margin 20 the
// margin lines are at 120 and 180.
const MoveCase kMoveCases[] = {
    {"open side passes unchanged", {}, 150, 150, 150, 210, 20, 150, 210, 0},
    {"free inside the cell", {{2, 3}, {4, 3}, {3, 2}, {3, 4}}, 150, 150, 160, 140, 20, 160, 140, 0},
    {"wall ahead on +Y clamps to its margin line", {{3, 4}}, 150, 150, 150, 190, 20, 150, 180, 1},
    {"wall on +X", {{4, 3}}, 150, 150, 185, 150, 20, 180, 150, 1},
    {"wall on -Y", {{3, 2}}, 150, 150, 150, 101, 20, 150, 120, 1},
    {"ending on the margin line touches it", {{2, 3}}, 150, 150, 120, 150, 20, 120, 150, 1},
    {"one unit short of the margin line is free", {{2, 3}}, 150, 150, 121, 150, 20, 121, 150, 0},
    {"a shot's margin of 3", {{3, 4}}, 150, 150, 150, 198, 3, 150, 197, 1},
    {"both walls of a corner clamp both axes, no corner rule",
     {{2, 3}, {3, 2}, {1, 2}, {2, 1}},
     150,
     150,
     105,
     110,
     20,
     120,
     120,
     1},
    {"a -Y side wall stops the corner rule", {{3, 2}, {2, 1}}, 150, 150, 105, 110, 20, 105, 120, 1},
    {"a -X side wall stops the corner rule", {{2, 3}, {1, 2}}, 150, 150, 110, 105, 20, 120, 105, 1},
    {"corner without walls passes", {}, 150, 150, 105, 110, 20, 105, 110, 0},
    // Corner rule at the low corner: A = (1, 2) continues the -Y side past
    // the pillar, B = (2, 1) the -X side.
    {"pillar, nearer the X side, A: Y to the margin line",
     {{1, 2}},
     150,
     150,
     105,
     110,
     20,
     105,
     120,
     1},
    {"pillar, nearer the X side, only B: Y pushed in by m",
     {{2, 1}},
     150,
     150,
     105,
     110,
     20,
     105,
     130,
     1},
    {"pillar, nearer the Y side, B: X to the margin line",
     {{2, 1}},
     150,
     150,
     110,
     105,
     20,
     120,
     105,
     1},
    {"pillar, nearer the Y side, only A: X pushed in by m",
     {{1, 2}},
     150,
     150,
     110,
     105,
     20,
     130,
     105,
     1},
    {"tie at a -Y corner takes the Y rule", {{1, 2}}, 150, 150, 110, 110, 20, 110, 120, 1},
    // At the high corner A = (5, 4), B = (4, 5).
    {"tie at a +Y corner takes the X rule", {{5, 4}}, 150, 150, 190, 190, 20, 170, 190, 1},
    {"high corner, nearer the X side, A", {{5, 4}}, 150, 150, 195, 185, 20, 195, 180, 1},
    // The corner cell of the maze looks into the margin beyond its walls.
    {"maze corner cell", {{0, 1}, {1, 0}}, 50, 50, 10, 5, 20, 20, 20, 1},
    {"maze corner cell with open sides reads the margin as open", {}, 50, 50, 10, 5, 20, 10, 5, 0},
};

TEST(MoveWithWalls, Cases) {
  for (const MoveCase& c : kMoveCases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row keeps one row's walls out of the next; rows with an empty wall list
    // depend on the grid starting open.
    GameRig rig;
    Game& g = *rig.game;
    for (auto [gx, gy] : c.walls) g.MazeGrid.Set(gx, gy, 1);
    // x and y go in as the wished position and come back as the corrected one, so they must be
    // variables and are compared only after the call.
    int16_t x = static_cast<int16_t>(c.new_x), y = static_cast<int16_t>(c.new_y);
    int16_t hit = g.MoveWithWalls(static_cast<int16_t>(c.old_x), static_cast<int16_t>(c.old_y), x,
                                  y, static_cast<int16_t>(c.margin));
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
    EXPECT_EQ(hit, c.want_hit);
  }
}

// Bearings run clockwise from +Y, so +X is 90. Within each eighth of the circle the angle is
// linear in the ratio of the offsets, not a true arctangent: for (20, 10) it is 90 - 45 * 10 / 20
// = 67.5, where the arctangent would give about 63.4. Coinciding points give 0.
TEST(BearingTo, Cases) {
  struct Case {
    // relative is bearing minus heading, wrapped into 0..359: bearing 90 seen with heading 180 is
    // -90, so 270.
    int ax, ay, heading, bx, by, bearing, relative;
  } cases[] = {
      {0, 0, 0, 10, 10, 45, 45},     {0, 0, 0, 10, -10, 135, 135},
      {0, 0, 0, -10, -10, 225, 225}, {0, 0, 0, -10, 10, 315, 315},
      {300, 300, 0, 300, 300, 0, 0}, {300, 300, 90, 300, 300, 0, 270},
      {0, 0, 0, 0, 10, 0, 0},        {0, 0, 0, 10, 0, 90, 90},
      {0, 0, 0, 0, -10, 180, 180},   {0, 0, 0, -10, 0, 270, 270},
      {0, 0, 45, 10, 10, 45, 0},     {0, 0, 180, 10, 0, 90, 270},
      {0, 0, 0, 20, 10, 68, 68},      // 67.5 rounds to the even 68
      {0, 0, 0, 90, 47, 66, 66},      // 66.5 rounds to the even 66
      {0, 0, 0, -47, 90, 336, 336},   // 336.5
      {0, 0, 0, 47, -90, 156, 156},   // 156.5
      {0, 0, 0, -90, -47, 246, 246},  // 270 - 23.5
      {50, 50, 0, 650, 700, 42, 42},  // 45 * 600 stays 16-bit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.ax << "," << c.ay << ") h " << c.heading << " -> ("
                                    << c.bx << "," << c.by << ")");
    BearingResult r = Game::BearingTo(static_cast<int16_t>(c.ax), static_cast<int16_t>(c.ay),
                                      static_cast<int16_t>(c.heading), static_cast<int16_t>(c.bx),
                                      static_cast<int16_t>(c.by));
    EXPECT_EQ(r.Absolute, c.bearing);
    EXPECT_EQ(r.Relative, c.relative);
  }
}

// The distance is measured in a straight line, and contact is reported only below 14. From the
// player at (300, 300), the offset (9, 9) is about 12.7 long; stretched to 14 it becomes (9.9,
// 9.9), which rounds to (310, 310). A zero offset has no direction to stretch, hence the fixed
// push along +Y.
TEST(KeepDistance, Cases) {
  struct Case {
    const char* name;
    int x, y, want_x, want_y, contact;
  } cases[] = {
      {"exactly 14 away stays", 314, 300, 314, 300, 0},
      {"13 away is pushed out to 14", 313, 300, 314, 300, 1},
      {"13 away on -Y", 300, 287, 300, 286, 1},
      {"diagonal", 309, 309, 310, 310, 1},
      {"far away", 400, 400, 400, 400, 0},
      {"on the player goes 14 along +Y", 300, 300, 300, 314, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    Game& g = *rig.game;
    g.PlayerX = 300;
    g.PlayerY = 300;
    int16_t x = static_cast<int16_t>(c.x), y = static_cast<int16_t>(c.y);
    // The call moves x and y in place, so it has to run before the two position checks below.
    EXPECT_EQ(g.KeepDistance(x, y, 14), c.contact);
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
  }
}

}  // namespace
}  // namespace veld
