/*
 * Picks the walker's next key from the current game state. NextKey chooses a target, first the
 * map, then the radar, then the exit, and asks the maze routing for the next cell on the way.
 * KeyTowards turns that cell's centre into a turn or a step. The route is worked out afresh on
 * each call; only the moment the search ended is remembered.
 */
#include "tools/guide/walker.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "game/actors/actor_tables.h"
#include "game/maze/maze_geometry.h"
#include "game/maze/maze_route.h"

namespace veld::guide {
namespace {

using Cell = CellXY;

struct Goal {
  double x, y;  // where to walk, in units
};

std::optional<Goal> ItemLying(const Game& g, int code) {
  for (int i = 1; i <= kItemSlots; ++i)
    if (g.ItemTable.State[i] == kItemPresent && g.ItemTable.Sprite[i] == code)
      return Goal{static_cast<double>(g.ItemTable.X[i]), static_cast<double>(g.ItemTable.Y[i])};
  return std::nullopt;
}

// A turn until the heading points within half a turn step of `to`, then a step.
std::string KeyTowards(const Game& g, Goal to) {
  const double want = std::atan2(to.x - g.PlayerX, to.y - g.PlayerY) * 180 / std::numbers::pi;
  // The loops bring the difference into -180 to 180, so the turn goes the short way: heading 350
  // and bearing 10 give -340, then 20, which is key "6".
  double off = (want < 0 ? want + 360 : want) - g.PlayerHeading;
  while (off > 180) off -= 360;
  while (off <= -180) off += 360;
  if (std::fabs(off) > 7.5) return off > 0 ? "6" : "4";
  return "8";
}

}  // namespace

std::string Walker::NextKey(const Game& g, uint64_t now) {
  if (g.Floor < 1) return "";
  const Cell me{static_cast<int16_t>(CellOf(g.PlayerX)), static_cast<int16_t>(CellOf(g.PlayerY))};
  const Cell exit{g.ExitCellX, g.ExitCellY};
  const Goal goal{static_cast<double>(CellCentre(exit.X)), static_cast<double>(CellCentre(exit.Y))};
  std::optional<Goal> target = g.HasMap ? std::nullopt : ItemLying(g, item::kMap);
  if (!target && !g.HasRadar) target = ItemLying(g, item::kRadar);
  if (!target && g.Floor < last_floor_) target = goal;
  if (!target) {
    // Set only once, so the linger time runs from the first call with nothing left to find.
    if (!found_all_) found_all_ = true, found_at_ = now;
    if (now > found_at_ + linger_ || me == exit) return "";
    target = goal;
  }
  const Cell cell{static_cast<int16_t>(CellOf(static_cast<int>(target->x))),
                  static_cast<int16_t>(CellOf(static_cast<int>(target->y)))};
  // Within the target's own cell there is no next cell to route to, so walk straight at its exact
  // position.
  if (cell == me) return KeyTowards(g, *target);
  const std::optional<Cell> next = FirstStepOfWay(g.MazeGrid, me, cell, exit);
  if (!next) return "";
  return KeyTowards(
      g, {static_cast<double>(CellCentre(next->X)), static_cast<double>(CellCentre(next->Y))});
}

}  // namespace veld::guide
