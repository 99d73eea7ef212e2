// A player for whole-game runs: at every display refresh it looks at the
// game's state and types one key, walking the shortest way through the maze
// to the floor's goal, firing at enemies in line ahead, and answering the
// continue question with "y". It never types e, p or s.
#pragma once

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/core/game.h"
#include "game/maze/maze_route.h"
#include "platform/platform.h"

namespace veld::test {

class ScriptedPlayer {
 public:
  // The game being played, or none (another program is running).
  void Watch(Game* game) { game_ = game; }

  void Act(Platform& platform) {
    if (game_ == nullptr) return;
    platform.system.PushKey(NextKey(*game_));
  }

 private:
  struct Dir {
    int dx, dy;
    int16_t heading;
  };
  static constexpr std::array<Dir, 4> kDirs = {Dir{0, 1, 0}, Dir{1, 0, 90}, Dir{0, -1, 180},
                                               Dir{-1, 0, 270}};

  static bool Open(const Game& g, int cx, int cy, const Dir& d) {
    return g.MazeGrid(2 * cx + 1 + d.dx, 2 * cy + 1 + d.dy) == 0;
  }

  // The first step of a shortest way from the cell to the goal cell.
  static std::optional<Dir> FirstStep(const Game& g, int cx, int cy) {
    const CellXY here{static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    const std::optional<CellXY> next =
        FirstStepOfWay(g.MazeGrid, here, CellXY{g.ExitCellX, g.ExitCellY});
    if (!next) return std::nullopt;
    for (const Dir& d : kDirs)
      if (cx + d.dx == next->X && cy + d.dy == next->Y) return d;
    return std::nullopt;
  }

  // A live enemy straight ahead in the same row or column of cells, with
  // no wall between.
  static bool EnemyInLine(const Game& g) {
    const int cx = g.PlayerX / 100, cy = g.PlayerY / 100;
    for (const Dir& d : kDirs) {
      if (d.heading != g.PlayerHeading) continue;
      for (int x = cx, y = cy, steps = 0; steps < 4; ++steps) {
        for (int i = 1; i <= kEnemySlots; ++i) {
          if (g.EnemyTable.State[i] == 0 || g.EnemyTable.Hp[i] <= 0) continue;
          if (g.EnemyTable.X[i] / 100 == x && g.EnemyTable.Y[i] / 100 == y) return true;
        }
        if (!Open(g, x, y, d)) break;
        x += d.dx;
        y += d.dy;
      }
    }
    return false;
  }

  static std::string Toward(const Game& g, int16_t heading) {
    if (g.PlayerHeading == heading) return "8";
    return (heading - g.PlayerHeading + 360) % 360 <= 180 ? "6" : "4";
  }

  static std::string NextKey(const Game& g) {
    if (g.PlayerHp <= 0) return "y";  // dismisses the game-over line, then continues
    if (g.FireCooldown == 0 && EnemyInLine(g)) return " ";
    const int cx = g.PlayerX / 100, cy = g.PlayerY / 100;
    const int off_x = g.PlayerX - (100 * cx + 50), off_y = g.PlayerY - (100 * cy + 50);
    const std::optional<Dir> step = FirstStep(g, cx, cy);
    if (!step) {  // in the goal's cell: to its centre
      if (std::abs(off_x) > std::abs(off_y)) return Toward(g, off_x < 0 ? 90 : 270);
      return Toward(g, off_y < 0 ? 0 : 180);
    }
    // Centred across the way first, so the turn into a side passage is free.
    if (step->dx != 0 && std::abs(off_y) > 8) return Toward(g, off_y < 0 ? 0 : 180);
    if (step->dy != 0 && std::abs(off_x) > 8) return Toward(g, off_x < 0 ? 90 : 270);
    return Toward(g, step->heading);
  }

  Game* game_ = nullptr;
};

}  // namespace veld::test
