// A floor's maze: a random walk that carves passages and, when stuck,
// restarts from a random visited cell; the farthest dead end is the goal.
#include <cassert>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"

namespace veld {
namespace {

constexpr int16_t kUnvisited = -2;
// Directions 1..4: -Y, +X, +Y, -X.
constexpr int kDX[5] = {0, 0, 1, 0, -1};
constexpr int kDY[5] = {0, -1, 0, 1, 0};

// Every place of the maze a wall, every cell unvisited.
void FillUncarved(MazeModel& grid) {
  for (int gy = MazeModel::kMazeLow; gy <= MazeModel::kMazeHigh; ++gy)
    for (int gx = MazeModel::kMazeLow; gx <= MazeModel::kMazeHigh; ++gx)
      grid.Set(gx, gy, (gx & 1) && (gy & 1) ? kUnvisited : int16_t{1});
}

// Directions from (x, y) to an unvisited cell, in order, into list[1..n].
int UnvisitedDirections(const MazeModel& grid, int x, int y, int (&list)[5]) {
  int n = 0;
  for (int d = 1; d <= 4; ++d)
    if (grid(x + 2 * kDX[d], y + 2 * kDY[d]) == kUnvisited) list[++n] = d;
  return n;
}

}  // namespace

// Cell values end as the distance from the start along the carved paths.
CellXY Game::MakeMaze(MazeModel& grid, int16_t start_x, int16_t start_y) {
  assert(IsCell(start_x) && IsCell(start_y));
  FillUncarved(grid);
  SeedFromTimer();
  int x = MazeModel::GridOf(start_x);
  int y = MazeModel::GridOf(start_y);
  CellXY goal{-1, -1};
  int16_t best = 0;
  grid.Set(x, y, 0);
  int visited = 1;
  for (;;) {
    int16_t g = grid(x, y);
    int list[5];
    int n = UnvisitedDirections(grid, x, y, list);
    if (n >= 1) {
      int d = n > 1 ? list[RandomBelow(n) + 1] : list[1];
      grid.Set(x + kDX[d], y + kDY[d], 0);
      x += 2 * kDX[d];
      y += 2 * kDY[d];
      grid.Set(x, y, ++g);
      ++visited;
      continue;
    }
    // A dead end; among equally distant ones the last found wins.
    if (g >= best) {
      goal = {I16(MazeModel::CellOfGrid(x)), I16(MazeModel::CellOfGrid(y))};
      best = g;
    }
    if (visited == kMazeCells) break;
    // Restart from a visited cell other than the start (whose value is 0).
    do {
      x = MazeModel::GridOf(RandomBelow(kCellsPerSide));
      y = MazeModel::GridOf(RandomBelow(kCellsPerSide));
    } while (grid(x, y) == kUnvisited || grid(x, y) == 0);
  }
  return goal;
}

}  // namespace veld
