// The sprites of the DrawList: into the viewer's frame, farthest first, each
// clipped to the spans that were still open at its distance in rings.
#include <cmath>
#include <cstdlib>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"
#include "game/view/view_geometry.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Every entry gets its place in the viewer's frame, drawn or not: the radar
// reads ViewX and ViewY afterwards.
void PlaceInViewerFrame(Game& g) {
  DrawListTable& list = g.DrawList;
  const float s = g.SinTable[g.PlayerHeading];
  const float c = g.CosTable[g.PlayerHeading];
  for (int i = 1; i <= list.Count; ++i) {
    const float dx = static_cast<float>(list.X[i] - g.PlayerX);
    const float dy = static_cast<float>(list.Y[i] - g.PlayerY);
    list.ViewX[i] = Rounded(dx * c - dy * s);
    list.ViewY[i] = Rounded(dx * s + dy * c);
    list.DepthKey[i] = I16(std::abs(list.ViewY[i]));
  }
}

// The farthest entry not drawn yet; among equal depths the lowest index.
int TakeFarthest(DrawListTable& list) {
  int candidate = 1;
  for (int i = 1; i <= list.Count; ++i)
    if (list.DepthKey[candidate] < list.DepthKey[i]) candidate = i;
  list.DepthKey[candidate] = -1;
  return candidate;
}

// Steps in cells from the viewer's cell, or -1 when farther than the lattice
// reaches on either axis.
int CellDistance(const Game& g, int i) {
  const int ax = std::abs(CellOf(g.DrawList.X[i]) - CellOf(g.PlayerX));
  const int ay = std::abs(CellOf(g.DrawList.Y[i]) - CellOf(g.PlayerY));
  if (ax > kLatticeReach || ay > kLatticeReach) return -1;
  return ax + ay;
}

void DrawEntry(Game& g, int i) {
  const DrawListTable& list = g.DrawList;
  if (list.ViewY[i] <= 0) return;
  const int m = CellDistance(g, i);
  if (m < 0 || m > g.DeepestRing) return;
  const int32_t depth = list.ViewY[i] + 1;
  const int32_t e = g.EyeHeight;
  const int32_t sx = list.ViewX[i] * kProjection / depth;
  const int32_t sb = (list.Lift[i] - e) * kProjection / depth;
  const int32_t st = (list.Lift[i] + list.Height[i] - e) * kProjection / depth;
  const int32_t sy = (st + sb) / 2;
  const float size = static_cast<float>(st - sb) / 16;
  const float half = size * 4.5f;
  const SpanTable& spans = g.SpanSnapshot[m];
  for (int u = 1; u <= spans.Count; ++u) {
    if (spans.Closed[u] == 1) continue;
    if (static_cast<float>(sx) + half >= spans.Left[u] &&
        static_cast<float>(sx) - half <= spans.Right[u]) {
      ClipToColumns(g, spans.Left[u], spans.Right[u]);
      g.DrawSprite(list.Sprite[i], sx, sy, size);
    }
  }
}

}  // namespace

void DrawSpritePass(Game& g) {
  PlaceInViewerFrame(g);
  for (int k = 0; k < g.DrawList.Count; ++k) DrawEntry(g, TakeFarthest(g.DrawList));
}

// Row 0 is the bottom of the image; colour 0 is transparent. Neighbouring
// cells share their edge line and the later cell wins. The cells of a row
// that follow one another in one colour are drawn as one box: the cell
// edges map to pixels in order, so the box covers just their pixels.
void Game::DrawSprite(int sprite, int32_t sx, int32_t sy, float size) {
  if (sprite < 1 || sprite > kSprites) return;
  const int32_t w = RoundHalfEven(size * 9);
  const int32_t h = RoundHalfEven(size * 16);
  int32_t xs[kSpriteColumns + 1];
  int32_t ys[kSpriteRows + 1];
  for (int k = 0; k <= kSpriteColumns; ++k) xs[k] = sx - w / 2 + w * k / 9;
  for (int k = 0; k <= kSpriteRows; ++k) ys[k] = sy - h / 2 + h * k / 16;
  const SpriteImage& image = SpriteTable[sprite];
  Screen& screen = platform.screen;
  for (int r = 0; r < kSpriteRows; ++r) {
    for (int q = 0; q < kSpriteColumns;) {
      const int colour = image[q][r];
      int end = q + 1;
      while (end < kSpriteColumns && image[end][r] == colour) ++end;
      if (colour != 0) {
        screen.FillBox(static_cast<float>(xs[q]), static_cast<float>(ys[r]),
                       static_cast<float>(xs[end]), static_cast<float>(ys[r + 1]), colour);
      }
      q = end;
    }
  }
}

}  // namespace veld
