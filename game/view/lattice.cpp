// The view's tables (view_lattice.h): the 10 x 10 corners around the
// viewer's cell, those corners turned for each of the 24 headings, and the
// rings of candidate walls from the viewer's own cell outwards.
#include <cmath>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"
#include "game/view/view_lattice.h"

namespace veld {
namespace {

constexpr int kGridPlace = kCellSize / 2;  // units from one grid place to the next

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
    float s = SinTable[kLatticeTurn * k];
    float c = CosTable[kLatticeTurn * k];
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
    ring.Count = I16(RingSegments(d));
    for (int e = 0; e < ring.Count; ++e) {
      WallSegment& seg = ring.Segments[e];
      seg.A = kRingCodes[d][2 * e];
      seg.B = kRingCodes[d][2 * e + 1];
      const LatticePoint& a = LatticePoints[seg.A];
      const LatticePoint& b = LatticePoints[seg.B];
      seg.GridDX = I16((a.X + b.X) / 2 / kGridPlace - 1);
      seg.GridDY = I16((a.Y + b.Y) / 2 / kGridPlace - 1);
    }
  }
}

}  // namespace veld
