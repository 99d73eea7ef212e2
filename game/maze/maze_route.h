// The shortest way through a floor's maze from one cell to another, for
// players that walk it by program (the whole-game tests', the guide run's):
// a breadth-first search that tries the neighbours north, east, south and
// west in that order, so the same maze always gives the same way.
#pragma once

#include <array>
#include <deque>
#include <optional>

#include "game/maze/maze_geometry.h"
#include "game/maze/maze_model.h"

namespace veld {

// The first cell of the shortest way from `from` to `to` that passes through
// no `avoid` on the way (it may end there); nothing when `to` is `from` or
// cannot be reached.
inline std::optional<CellXY> FirstStepOfWay(const MazeModel& maze, CellXY from, CellXY to,
                                            std::optional<CellXY> avoid = std::nullopt) {
  constexpr int kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  std::array<std::array<std::optional<CellXY>, kCellsPerSide>, kCellsPerSide> came_from{};
  came_from[from.X][from.Y] = from;
  std::deque<CellXY> queue{from};
  while (!queue.empty() && !(queue.front() == to)) {
    const CellXY c = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : kSteps) {
      const CellXY n{static_cast<int16_t>(c.X + dx), static_cast<int16_t>(c.Y + dy)};
      if (!IsCell(n.X) || !IsCell(n.Y)) continue;
      if (maze(MazeModel::GridOf(c.X) + dx, MazeModel::GridOf(c.Y) + dy) != 0) continue;
      if (came_from[n.X][n.Y] || (avoid && n == *avoid && !(n == to))) continue;
      came_from[n.X][n.Y] = c;
      queue.push_back(n);
    }
  }
  if (!came_from[to.X][to.Y] || to == from) return std::nullopt;
  CellXY c = to;
  while (!(*came_from[c.X][c.Y] == from)) c = *came_from[c.X][c.Y];
  return c;
}

}  // namespace veld
