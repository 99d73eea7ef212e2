// The view's lattice: the 10 x 10 corners around the viewer's cell, those
// corners turned for each of the 24 headings, and the rings of candidate
// walls from the viewer's own cell outwards.
#include <cmath>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/core/maze_geometry.h"

namespace veld {
namespace {

// Segments as pairs of lattice point codes 10 * i + j (i selects y, j x), in
// drawing order. Ring d is the boundary of the diamond of cells within d - 1
// steps of the viewer's cell; rings 6 and 7 lose the edges off the lattice.
constexpr int16_t kRing1[] = {44, 54, 54, 55, 55, 45, 45, 44};
constexpr int16_t kRing2[] = {44, 43, 43, 53, 53, 54, 54, 64, 64, 65, 65, 55,
                              55, 56, 56, 46, 46, 45, 45, 35, 35, 34, 34, 44};
constexpr int16_t kRing3[] = {33, 43, 43, 42, 42, 52, 52, 53, 53, 63, 63, 64, 64, 74,
                              74, 75, 75, 65, 65, 66, 66, 56, 56, 57, 57, 47, 47, 46,
                              46, 36, 36, 35, 35, 25, 25, 24, 24, 34, 34, 33};
constexpr int16_t kRing4[] = {33, 32, 32, 42, 42, 41, 41, 51, 51, 52, 52, 62, 62, 63,
                              63, 73, 73, 74, 74, 84, 84, 85, 85, 75, 75, 76, 76, 66,
                              66, 67, 67, 57, 57, 58, 58, 48, 48, 47, 47, 37, 37, 36,
                              36, 26, 26, 25, 25, 15, 15, 14, 14, 24, 24, 23, 23, 33};
constexpr int16_t kRing5[] = {
    22, 32, 32, 31, 31, 41, 41, 40, 40, 50, 50, 51, 51, 61, 61, 62, 62, 72, 72, 73, 73, 83, 83, 84,
    84, 94, 94, 95, 95, 85, 85, 86, 86, 76, 76, 77, 77, 67, 67, 68, 68, 58, 58, 59, 59, 49, 49, 48,
    48, 38, 38, 37, 37, 27, 27, 26, 26, 16, 16, 15, 15, 5,  5,  4,  4,  14, 14, 13, 13, 23, 23, 22};
constexpr int16_t kRing6[] = {22, 21, 21, 31, 31, 30, 30, 40, 50, 60, 60, 61, 61, 71, 71, 72,
                              72, 82, 82, 83, 83, 93, 93, 94, 95, 96, 96, 86, 86, 87, 87, 77,
                              77, 78, 78, 68, 68, 69, 69, 59, 49, 39, 39, 38, 38, 28, 28, 27,
                              27, 17, 17, 16, 16, 6,  6,  5,  4,  3,  3,  13, 13, 12, 12, 22};
constexpr int16_t kRing7[] = {11, 21, 21, 20, 20, 30, 60, 70, 70, 71, 71, 81, 81, 82, 82, 92,
                              92, 93, 96, 97, 97, 87, 87, 88, 88, 78, 78, 79, 79, 69, 39, 29,
                              29, 28, 28, 18, 18, 17, 17, 7,  7,  6,  3,  2,  2,  12, 12, 11};

constexpr int kGridPlace = kCellSize / 2;  // units from one grid place to the next

struct RingCodes {
  const int16_t* codes;
  int count;
};
constexpr RingCodes kRings[kWallRings + 1] = {
    {nullptr, 0}, {kRing1, 4},  {kRing2, 12}, {kRing3, 20},
    {kRing4, 28}, {kRing5, 36}, {kRing6, 32}, {kRing7, 24},
};

}  // namespace

// Corner (j, i) is the low corner of the cell j - 4 columns and i - 4 rows
// from the viewer's cell, whose own low corner is (0, 0).
void Game::BuildLatticePoints() {
  for (int i = 0; i < kLatticeSide; ++i)
    for (int j = 0; j < kLatticeSide; ++j)
      LatticePoints[kLatticeSide * i + j] = {I16(CellEdge(j - kLatticeReach)),
                                             I16(CellEdge(i - kLatticeReach))};
}

void Game::BuildRotatedLattice() {
  for (int k = 0; k < kLatticeHeadings; ++k) {
    float s = SinTable[15 * k];
    float c = CosTable[15 * k];
    for (int n = 0; n < kLatticeSize; ++n) {
      float x = LatticePoints[n].X;
      float y = LatticePoints[n].Y;
      RotatedLattice[k][n] = {Rounded(x * c - y * s), Rounded(x * s + y * c)};
    }
  }
}

// The wall place of a segment lies at its midpoint; a cell is two grid
// places wide and the viewer's cell, whose centre is grid place 1 from its
// low corner, sits at grid offset (0, 0).
void Game::LoadWallRings() {
  for (int d = 1; d <= kWallRings; ++d) {
    WallRing& ring = WallRings[d];
    ring.Count = I16(kRings[d].count);
    for (int e = 0; e < ring.Count; ++e) {
      WallSegment& seg = ring.Segments[e];
      seg.A = kRings[d].codes[2 * e];
      seg.B = kRings[d].codes[2 * e + 1];
      const LatticePoint& a = LatticePoints[seg.A];
      const LatticePoint& b = LatticePoints[seg.B];
      seg.GridDX = I16((a.X + b.X) / 2 / kGridPlace - 1);
      seg.GridDY = I16((a.Y + b.Y) / 2 / kGridPlace - 1);
    }
  }
}

}  // namespace veld
