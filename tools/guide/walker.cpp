#include "tools/guide/walker.h"

#include <cmath>
#include <deque>
#include <numbers>
#include <optional>
#include <vector>

#include "game/actors/actor_tables.h"
#include "game/maze/maze_geometry.h"

namespace veld::guide {
namespace {

struct Cell {
  int x, y;
  bool operator==(const Cell&) const = default;
};

struct Goal {
  double x, y;  // where to walk, in units
};

bool Passage(const Game& g, Cell c, int dx, int dy) {
  return g.MazeGrid(MazeModel::GridOf(c.x) + dx, MazeModel::GridOf(c.y) + dy) == 0;
}

// The first cell of the shortest way from `from` to `to` that does not pass
// through `avoid` (the goal, which would end the floor); nothing if none.
std::optional<Cell> FirstStep(const Game& g, Cell from, Cell to, Cell avoid) {
  constexpr int kDirections[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  std::optional<Cell> came_from[kCellsPerSide][kCellsPerSide];
  came_from[from.x][from.y] = from;
  std::deque<Cell> queue{from};
  while (!queue.empty() && !(queue.front() == to)) {
    const Cell c = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : kDirections) {
      const Cell n{c.x + dx, c.y + dy};
      if (!IsCell(n.x) || !IsCell(n.y) || !Passage(g, c, dx, dy)) continue;
      if (came_from[n.x][n.y] || (n == avoid && !(n == to))) continue;
      came_from[n.x][n.y] = c;
      queue.push_back(n);
    }
  }
  if (!came_from[to.x][to.y] || to == from) return std::nullopt;
  Cell c = to;
  while (!(*came_from[c.x][c.y] == from)) c = *came_from[c.x][c.y];
  return c;
}

std::optional<Goal> ItemLying(const Game& g, int code) {
  for (int i = 1; i <= kItemSlots; ++i)
    if (g.ItemTable.State[i] == kItemPresent && g.ItemTable.Sprite[i] == code)
      return Goal{static_cast<double>(g.ItemTable.X[i]), static_cast<double>(g.ItemTable.Y[i])};
  return std::nullopt;
}

// A turn until the heading points within half a turn step of `to`, then a step.
std::string KeyTowards(const Game& g, Goal to) {
  const double want = std::atan2(to.x - g.PlayerX, to.y - g.PlayerY) * 180 / std::numbers::pi;
  double off = (want < 0 ? want + 360 : want) - g.PlayerHeading;
  while (off > 180) off -= 360;
  while (off <= -180) off += 360;
  if (std::fabs(off) > 7.5) return off > 0 ? "6" : "4";
  return "8";
}

}  // namespace

std::string Walker::NextKey(const Game& g, uint64_t now) {
  if (g.Floor < 1) return "";
  const Cell me{CellOf(g.PlayerX), CellOf(g.PlayerY)}, exit{g.ExitCellX, g.ExitCellY};
  const Goal goal{static_cast<double>(CellCentre(exit.x)), static_cast<double>(CellCentre(exit.y))};
  std::optional<Goal> target = g.HasMap ? std::nullopt : ItemLying(g, item::kMap);
  if (!target && !g.HasRadar) target = ItemLying(g, item::kRadar);
  if (!target && g.Floor < last_floor_) target = goal;
  if (!target) {
    if (!found_all_) found_all_ = true, found_at_ = now;
    if (now > found_at_ + linger_ || me == exit) return "";
    target = goal;
  }
  const Cell cell{CellOf(static_cast<int>(target->x)), CellOf(static_cast<int>(target->y))};
  if (cell == me) return KeyTowards(g, *target);
  const std::optional<Cell> next = FirstStep(g, me, cell, exit);
  if (!next) return "";
  return KeyTowards(
      g, {static_cast<double>(CellCentre(next->x)), static_cast<double>(CellCentre(next->y))});
}

}  // namespace veld::guide
