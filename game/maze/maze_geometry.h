// The maze's geometry: 7 x 7 square cells of 100 units, cell (0, 0) at the
// origin and cell (6, 6) at the far corner, so a position's cell is the
// position divided by the cell size (every position in the maze is above 0).
// The doubled grid the walls are stored in is MazeModel's.
#pragma once

#include <cstdint>

#include "game/core/arith.h"

namespace veld {

inline constexpr int kCellSize = 100;    // units along each side of a cell
inline constexpr int kCellsPerSide = 7;  // cells along each side of the maze
inline constexpr int kMazeCells = kCellsPerSide * kCellsPerSide;

struct CellXY {
  int16_t X = 0;
  int16_t Y = 0;
  bool operator==(const CellXY&) const = default;
};

// A position in units.
struct PointXY {
  int16_t X = 0;
  int16_t Y = 0;
};

constexpr bool IsCell(int cell) { return cell >= 0 && cell < kCellsPerSide; }
// The cell a coordinate lies in, and how far into it.
constexpr int CellOf(int coordinate) { return coordinate / kCellSize; }
constexpr int OffsetInCell(int coordinate) { return coordinate % kCellSize; }
// The low edge of a cell, and its centre.
constexpr int CellEdge(int cell) { return cell * kCellSize; }
constexpr int CellCentre(int cell) { return cell * kCellSize + kCellSize / 2; }

inline constexpr int kPointSpread = 20;  // a random point's most off the centre

// A point up to kPointSpread units off a cell's centre on each axis, the X
// offset drawn before the Y one; below(n) is the game's draw of 0..n-1. The
// spread keeps the point inside the cell.
template <typename Below>
PointXY RandomPointIn(CellXY cell, Below below) {
  const int x = CellCentre(cell.X) + below(2 * kPointSpread + 1) - kPointSpread;
  const int y = CellCentre(cell.Y) + below(2 * kPointSpread + 1) - kPointSpread;
  return {I16(x), I16(y)};
}

}  // namespace veld
