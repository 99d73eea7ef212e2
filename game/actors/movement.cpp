// The geometry of every actor: a step along a heading, stopping a move at
// the walls, the rough
// compass direction between two points, and keeping enemies off the player.
#include <cmath>
#include <cstdlib>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"

namespace veld {
namespace {

// +1 near the high side (offset >= kCellSize - m), -1 near the low side
// (<= m).
int SideOf(int offset, int m) {
  if (offset >= kCellSize - m) return 1;
  if (offset <= m) return -1;
  return 0;
}

}  // namespace

// The new position is judged against the cell of the old one only: its four
// sides, and the pillars at its corners when no side stopped the move.
int16_t Game::MoveWithWalls(int16_t old_x, int16_t old_y, int16_t& new_x, int16_t& new_y,
                            int16_t m) const {
  const MazeModel& grid = MazeGrid;
  const int M = kCellSize - m;
  const int bx = CellEdge(CellOf(old_x));
  const int by = CellEdge(CellOf(old_y));
  const int gx = MazeModel::GridOf(CellOf(old_x));
  const int gy = MazeModel::GridOf(CellOf(old_y));
  const int ox = new_x - bx;
  const int oy = new_y - by;
  const int sx = SideOf(ox, m);
  const int sy = SideOf(oy, m);
  int16_t hit = 0;
  auto set = [&hit](int16_t& coordinate, int value) {
    coordinate = I16(value);
    hit = 1;
  };

  if (sy != 0 && grid(gx, gy + sy) != 0) set(new_y, sy < 0 ? by + m : by + M);
  if (sx != 0 && grid(gx + sx, gy) != 0) set(new_x, sx < 0 ? bx + m : bx + M);
  if (hit || sx == 0 || sy == 0) return hit;

  // A pillar is solid where a wall leaves it: A continues the cell's Y side
  // beyond the pillar, B its X side.
  const int16_t a = grid(gx + 2 * sx, gy + sy);
  const int16_t b = grid(gx + sx, gy + 2 * sy);
  const int dx = sx < 0 ? ox : kCellSize - ox;
  const int dy = sy < 0 ? oy : kCellSize - oy;
  if (dy > dx || (dy == dx && sy < 0)) {
    if (a != 0)
      set(new_y, sy < 0 ? by + m : by + M);
    else if (b != 0)
      set(new_y, new_y - sy * m);
  } else {
    if (b != 0)
      set(new_x, sx < 0 ? bx + m : bx + M);
    else if (a != 0)
      set(new_x, new_x - sx * m);
  }
  return hit;
}

void Game::StepAlong(int16_t& x, int16_t& y, float length, int heading) const {
  x = Rounded(static_cast<float>(x) + length * SinTable[heading]);
  y = Rounded(static_cast<float>(y) + length * CosTable[heading]);
}

// A piecewise-linear angle: 45 degrees per unit of the smaller over the
// larger offset. The products are 16-bit, the rest single precision.
BearingResult Game::BearingTo(int16_t ax, int16_t ay, int16_t heading, int16_t bx, int16_t by) {
  const int16_t dx = I16(bx - ax);
  const int16_t dy = I16(by - ay);
  int bearing;
  if (std::abs(dy) < std::abs(dx)) {
    const float q = static_cast<float>(I16(45 * dy)) / static_cast<float>(dx);
    bearing = Rounded((dx >= 0 ? 90.0f : 270.0f) - q);
  } else {
    const int divisor = dy == 0 ? 1 : dy;  // then dx is 0 too
    const float q = static_cast<float>(I16(45 * dx)) / static_cast<float>(divisor);
    if (dy >= 0) {
      bearing = Rounded(q + 360.0f);
      if (bearing >= 360) bearing -= 360;
    } else {
      bearing = Rounded(q + 180.0f);
    }
  }
  int relative = bearing - heading;
  if (relative < 0) relative += 360;
  return {I16(bearing), I16(relative)};
}

// Pushed straight away from the player onto the circle of radius r, with no
// wall test. An enemy standing exactly on the player has no direction away;
// it is put r units along +Y (heading 0).
int16_t Game::KeepDistance(int16_t& x, int16_t& y, int16_t r) const {
  const float dx = static_cast<float>(x - PlayerX);
  const float dy = static_cast<float>(y - PlayerY);
  const float d2 = dx * dx + dy * dy;
  const float r2 = static_cast<float>(r) * static_cast<float>(r);
  if (!(d2 < r2)) return 0;
  if (d2 == 0) {
    x = PlayerX;
    y = I16(PlayerY + r);
    return 1;
  }
  const float k = std::sqrt(r2 / d2);
  x = Rounded(static_cast<float>(PlayerX) + dx * k);
  y = Rounded(static_cast<float>(PlayerY) + dy * k);
  return 1;
}

}  // namespace veld
