// Maze generation: every maze is a spanning tree of the 49 cells, its cell
// values are distances along the tree, and the goal is the farthest cell.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

struct Maze {
  MazeModel grid;
  CellXY goal;
};

// A maze carved with the clock at `centis` hundredths past midnight.
Maze MakeMazeAt(int32_t centis, int start_x, int start_y) {
  auto rig = std::make_unique<GameRig>(centis);
  Maze maze;
  maze.goal =
      rig->game->MakeMaze(maze.grid, static_cast<int16_t>(start_x), static_cast<int16_t>(start_y));
  return maze;
}

bool SameMaze(const Maze& a, const Maze& b) {
  for (int gy = -2; gy <= 16; ++gy)
    for (int gx = -2; gx <= 16; ++gx)
      if (a.grid(gx, gy) != b.grid(gx, gy)) return false;
  return a.goal == b.goal;
}

bool IsWallPlace(int gx, int gy) { return ((gx & 1) != 0) != ((gy & 1) != 0); }

void ExpectSpanningTree(const Maze& maze, int start_x, int start_y) {
  const MazeModel& grid = maze.grid;
  int opened = 0;
  for (int gy = -2; gy <= 16; ++gy)
    for (int gx = -2; gx <= 16; ++gx) {
      int16_t v = grid(gx, gy);
      if (!MazeModel::InMaze(gx, gy)) {
        ASSERT_EQ(v, 0) << "margin " << gx << "," << gy;
      } else if ((gx & 1) == 0 && (gy & 1) == 0) {
        ASSERT_EQ(v, 1) << "pillar " << gx << "," << gy;
      } else if (IsWallPlace(gx, gy)) {
        ASSERT_TRUE(v == 0 || v == 1) << gx << "," << gy;
        bool boundary = gx == 0 || gx == 14 || gy == 0 || gy == 14;
        if (boundary) {
          ASSERT_EQ(v, 1) << "boundary opened at " << gx << "," << gy;
        }
        if (v == 0) ++opened;
      }
    }
  ASSERT_EQ(opened, 48);

  // Walk the open places from the start; every cell is reached, at the
  // distance its value says.
  int distance[15][15];
  for (auto& row : distance)
    for (int& d : row) d = -1;
  std::deque<std::pair<int, int>> queue{{2 * start_x + 1, 2 * start_y + 1}};
  distance[2 * start_x + 1][2 * start_y + 1] = 0;
  int reached = 0, farthest = 0;
  const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    ++reached;
    ASSERT_EQ(grid(x, y), distance[x][y]) << "cell " << x / 2 << "," << y / 2;
    farthest = std::max(farthest, distance[x][y]);
    for (int d = 0; d < 4; ++d) {
      int nx = x + 2 * dx[d], ny = y + 2 * dy[d];
      if (grid(x + dx[d], y + dy[d]) != 0 || !MazeModel::InMaze(nx, ny)) continue;
      if (distance[nx][ny] >= 0) continue;
      distance[nx][ny] = distance[x][y] + 1;
      queue.push_back({nx, ny});
    }
  }
  ASSERT_EQ(reached, 49);

  // The goal is a farthest cell, which is always a dead end.
  ASSERT_GE(maze.goal.X, 0);
  ASSERT_LE(maze.goal.X, 6);
  ASSERT_GE(maze.goal.Y, 0);
  ASSERT_LE(maze.goal.Y, 6);
  int gx = 2 * maze.goal.X + 1, gy = 2 * maze.goal.Y + 1;
  EXPECT_EQ(grid(gx, gy), farthest);
  int open_sides = 0;
  for (int d = 0; d < 4; ++d) open_sides += grid(gx + dx[d], gy + dy[d]) == 0 ? 1 : 0;
  EXPECT_EQ(open_sides, 1);
}

TEST(MakeMaze, EveryMazeIsASpanningTreeWithItsGoalFarthestAway) {
  for (int seconds = 0; seconds < 256; ++seconds) {
    int start = seconds % 49;
    SCOPED_TRACE(testing::Message() << "seconds " << seconds << " start " << start);
    Maze maze = MakeMazeAt(seconds * 100, start % 7, start / 7);
    ExpectSpanningTree(maze, start % 7, start / 7);
    if (HasFatalFailure()) return;
  }
  for (int start = 0; start < 49; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    Maze maze = MakeMazeAt(4321 * 100, start % 7, start / 7);
    ExpectSpanningTree(maze, start % 7, start / 7);
    if (HasFatalFailure()) return;
  }
}

// The seed is the clock's seconds, rounded half to even, low 8 bits.
TEST(MakeMaze, SeedComesFromTheRoundedSecondsModulo256) {
  struct Case {
    int32_t a, b;
    bool same;
  } cases[] = {
      {1000, 1000, true},                               // the same clock gives the same maze
      {1050, 1000, true},                               // 10.5 s rounds to 10
      {1150, 1200, true},                               // 11.5 s rounds to 12
      {1049, 1000, true},  {1000 + 25600, 1000, true},  // 266 s and 10 s share the low 8 bits
      {1000, 1100, false}, {1000, 2000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(SameMaze(MakeMazeAt(c.a, 3, 3), MakeMazeAt(c.b, 3, 3)), c.same);
  }
}

// Worked out draw by draw from the generator's rule, outside this code: the
// clock at 32 s, start cell (3, 3). Two dead ends lie farthest and the later
// one, (1, 4), is the goal; one restart draws the start cell while it still
// has unvisited neighbours and must draw again. Top row is gy = 14; '#' wall,
// '.' passage, 'o' cell.
TEST(MakeMaze, FollowsTheDrawOrderExactly) {
  const char* const kPicture[15] = {
      "###############", "#o.o#o.o.o.o.o#", "#.#.#.###.###.#", "#o#o.o.o#o.o#o#", "#.#########.#.#",
      "#o#o.o.o.o.o#o#", "#.###.#######.#", "#o.o#o#o.o.o#o#", "#.#.#######.#.#", "#o#o.o.o.o.o#o#",
      "#######.#######", "#o.o.o.o#o.o.o#", "#.###########.#", "#o.o.o.o.o.o.o#", "###############",
  };
  Maze maze = MakeMazeAt(3200, 3, 3);
  EXPECT_EQ(maze.goal, (CellXY{1, 4}));
  for (int row = 0; row < 15; ++row) {
    int gy = 14 - row;
    std::string got;
    for (int gx = 0; gx <= 14; ++gx)
      got += (gx & 1) && (gy & 1) ? 'o' : maze.grid(gx, gy) != 0 ? '#' : '.';
    EXPECT_EQ(got, kPicture[row]) << "gy " << gy;
  }
}

// The maze overwrites the whole of the old floor's maze.
TEST(MakeMaze, ReplacesTheOldMazeCompletely) {
  GameRig rig(777 * 100);
  Maze fresh;
  fresh.goal = rig.game->MakeMaze(fresh.grid, 2, 5);
  GameRig again(777 * 100);
  Maze reused;
  reused.grid = MakeMazeAt(12300, 6, 6).grid;
  reused.goal = again.game->MakeMaze(reused.grid, 2, 5);
  EXPECT_TRUE(SameMaze(fresh, reused));
}

}  // namespace
}  // namespace veld
