// The first-person view: the wall lattice in the viewer's frame, the
// background, and the wall rings drawn front to back into the open spans;
// and the page flip that shows a finished frame.
#include "data/config.h"
#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"
#include "game/view/view_geometry.h"
#include "platform/platform.h"

namespace veld {

void SetViewWindow(Game& g) { g.platform.screen.SetWindow(-320, -200, 319, 199, false); }

void ClipToColumns(Game& g, int left, int right) {
  g.platform.screen.SetViewport(left + kOriginColumn, kViewTopRow, right + kOriginColumn,
                                kViewBottomRow, std::nullopt, std::nullopt);
}

namespace {

constexpr int kWallTop = 60;
constexpr int kFloorTile = 8;

void OpenWholeView(SpanTable& spans) {
  spans.Count = 1;
  spans.Left[1] = kViewLeft;
  spans.Right[1] = kViewRight;
  spans.Closed[1] = 0;
}

void CopySpans(const SpanTable& from, SpanTable& to) {
  to.Count = from.Count;
  for (int u = 1; u <= from.Count; ++u) {
    to.Left[u] = from.Left[u];
    to.Right[u] = from.Right[u];
    to.Closed[u] = from.Closed[u];
  }
}

// Paint style on floors 1 and 2 tiles the floor half: the horizon drawn in
// the border colour bounds the fill, then disappears into the sky colour.
void DrawBackground(Game& g) {
  Screen& screen = g.platform.screen;
  const int right = kViewRight + kOriginColumn;
  const int left = kViewLeft + kOriginColumn;
  if (g.WallMode == kPaint && (g.Floor == 1 || g.Floor == 2)) {
    screen.SetViewport(left, kViewTopRow, right, kViewBottomRow, kPaintSky, kFrameColour);
    screen.DrawLine(At(kViewLeft, 0), At(kViewRight, 0), kPaintOutline);
    screen.PaintArea(At(0, -1), g.WallTiles[kFloorTile], kPaintOutline);
    screen.DrawLine(At(kViewLeft, 0), At(kViewRight, 0), kPaintSky);
  } else {
    screen.SetViewport(left, kViewTopRow, right, kViewBottomRow, kBlackColour, kFrameColour);
  }
}

int32_t Project(int32_t v, int32_t depth) { return v * kProjection / (depth + 1); }

// One candidate wall of ring d: present in the maze, inside the field of
// view, then projected and drawn into the open spans.
void DrawSegment(Game& g, int d, const WallSegment& seg) {
  const int gx = MazeModel::GridOf(CellOf(g.PlayerX)) + seg.GridDX;
  const int gy = MazeModel::GridOf(CellOf(g.PlayerY)) + seg.GridDY;
  if (!MazeModel::InMaze(gx, gy) || g.MazeGrid(gx, gy) == 0) return;
  const ViewVertexTable& v = g.ViewVertices;
  int32_t x1 = v.X[seg.A], y1 = v.Y[seg.A], x2 = v.X[seg.B], y2 = v.Y[seg.B];
  if (!Game::ClipWallToView(x1, y1, x2, y2)) return;
  SetViewWindow(g);
  const int32_t e = g.EyeHeight;
  g.DrawWallInSpans(Project(x1, y1), Project(x2, y2), Project(v.Top[seg.A] - e, y1),
                    Project(v.Bottom[seg.A] - e, y1), Project(v.Top[seg.B] - e, y2),
                    Project(v.Bottom[seg.B] - e, y2), g.WallTiles[d]);
}

void DrawWallRings(Game& g) {
  for (int d = 1; d <= kWallRings; ++d) {
    if (g.ScreenFull) {
      g.DeepestRing = I16(d - 1);
      return;
    }
    const WallRing& ring = g.WallRings[d];
    for (int e = 0; e < ring.Count && !g.ScreenFull; ++e) DrawSegment(g, d, ring.Segments[e]);
    CopySpans(g.SpanList, g.SpanSnapshot[d]);
  }
}

}  // namespace

// The lattice turns only in steps of 15 degrees; the offset inside the cell
// uses the exact heading.
Game::CellOffset Game::ViewerOffset() const {
  const float s = SinTable[PlayerHeading];
  const float c = CosTable[PlayerHeading];
  const auto fx = static_cast<float>(OffsetInCell(PlayerX));
  const auto fy = static_cast<float>(OffsetInCell(PlayerY));
  return {Rounded(fx * c - fy * s), Rounded(fx * s + fy * c), PlayerHeading / kLatticeTurn};
}

void Game::UpdateViewVertices() { LevelViewVertices(kWallTop); }

void Game::LevelViewVertices(int16_t top) {
  const CellOffset o = ViewerOffset();
  const auto& lattice = RotatedLattice[o.k];
  for (int n = 0; n < kViewVertices; ++n) {
    ViewVertices.X[n] = I16(lattice[n].rx - o.ox);
    ViewVertices.Y[n] = I16(lattice[n].ry - o.oy);
    ViewVertices.Top[n] = top;
    ViewVertices.Bottom[n] = 0;
  }
}

// Leaves the view's window in force and the viewport at the last clip used.
void Game::DrawView() {
  SetViewWindow(*this);
  ScreenFull = false;
  DeepestRing = kWallRings;
  OpenWholeView(SpanList);
  DrawBackground(*this);
  DrawWallRings(*this);
  OpenWholeView(SpanSnapshot[0]);
  DrawSpritePass(*this);
}

// After a frame has been drawn this shows it and sends drawing to the other
// page: during a frame DrawPage is the page on display.
void Game::FlipPages() {
  platform.screen.SetScreenPages(DrawPage, 1 - DrawPage);
  DrawPage = I16(1 - DrawPage);
}

}  // namespace veld
