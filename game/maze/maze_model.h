// The floor's maze in a doubled grid: cell c at odd index 2c + 1 (1..13),
// wall places between them, pillars at even/even. Both indices run -2..16; the two rows
// and columns of margin on each side stay 0, so code may look two places
// beyond the maze without leaving the table.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "game/maze/maze_geometry.h"

namespace veld {

class MazeModel {
 public:
  static constexpr int kMazeLow = 0;  // the maze proper is 0..14
  static constexpr int kMazeHigh = 2 * kCellsPerSide;
  static constexpr int kLow = kMazeLow - 2;  // -2..16 with the margin
  static constexpr int kHigh = kMazeHigh + 2;
  static constexpr int kSide = kHigh - kLow + 1;  // 19

  // The grid index of a cell's column or row, and back.
  static constexpr int GridOf(int cell) { return 2 * cell + 1; }
  static constexpr int CellOfGrid(int index) { return index / 2; }

  static constexpr bool InTable(int gx, int gy) {
    return gx >= kLow && gx <= kHigh && gy >= kLow && gy <= kHigh;
  }
  static constexpr bool InMaze(int gx, int gy) {
    return gx >= kMazeLow && gx <= kMazeHigh && gy >= kMazeLow && gy <= kMazeHigh;
  }

  // The value at (gx, gy). Anything beyond the table reads as margin (0).
  int16_t operator()(int gx, int gy) const {
    return InTable(gx, gy) ? values_[Index(gx, gy)] : int16_t{0};
  }

  // Only the maze proper is ever written; the margin stays 0.
  void Set(int gx, int gy, int16_t value) {
    assert(InMaze(gx, gy));
    if (InMaze(gx, gy)) values_[Index(gx, gy)] = value;
  }

  void Clear() { values_.fill(0); }

 private:
  static constexpr int Index(int gx, int gy) { return (gy - kLow) * kSide + (gx - kLow); }

  std::array<int16_t, kSide * kSide> values_{};
};

}  // namespace veld
