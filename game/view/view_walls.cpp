// One wall: clipped to the 90-degree field of view in the viewer's frame,
// then drawn, projected, into the screen column spans still open.
#include <algorithm>

#include "data/config.h"
#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "game/view/view_geometry.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Where one end of a wall lies against two edges: those of the field of
// view, or of an open span.
enum Zone : int { kLeftOf = 0, kBetween = 1, kRightOf = 2 };
// The zones of a wall's two ends as one number, for a switch.
constexpr int Zones(Zone first, Zone second) { return 3 * first + second; }

// The field of view's left edge is x = -(y + 1), its right edge x = y + 1.
Zone SideZone(int32_t x, int32_t y) {
  const float s = static_cast<float>(x) / static_cast<float>(y + 1);
  if (s <= -1) return kLeftOf;
  return s < 1 ? kBetween : kRightOf;
}

// Where the segment's line meets x = -y and x = y.
int32_t LeftEdgeX(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return (x1 * y2 - x2 * y1) / (x2 - x1 + y2 - y1);
}
int32_t RightEdgeX(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return (x1 * y2 - x2 * y1) / (x1 - x2 + y2 - y1);
}

// Cuts the segment at depth 0; false when it lies wholly behind the viewer.
bool ClipNear(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (y1 <= 0 && y2 <= 0) return false;
  if (y1 <= 0) {
    x1 = x1 + (x2 - x1) * -y1 / (y2 - y1);
    y1 = 0;
  } else if (y2 <= 0) {
    x2 = x1 + (x2 - x1) * -y1 / (y2 - y1);
    y2 = 0;
  }
  return true;
}

// An end counts as inside the span only strictly between its edges.
Zone SpanZone(int32_t s, int32_t left, int32_t right) {
  return static_cast<Zone>((s > left ? 1 : 0) + (s >= right ? 1 : 0));
}

}  // namespace

bool Game::ClipWallToView(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  if (!ClipNear(x1, y1, x2, y2)) return false;
  switch (Zones(SideZone(x1, y1), SideZone(x2, y2))) {
    case Zones(kLeftOf, kLeftOf):
    case Zones(kRightOf, kRightOf): return false;
    case Zones(kLeftOf, kBetween):
      x1 = LeftEdgeX(x1, y1, x2, y2);
      y1 = -x1;
      break;
    case Zones(kBetween, kLeftOf):
      x2 = LeftEdgeX(x1, y1, x2, y2);
      y2 = -x2;
      break;
    case Zones(kRightOf, kBetween):
      x1 = RightEdgeX(x1, y1, x2, y2);
      y1 = x1;
      break;
    case Zones(kBetween, kRightOf):
      x2 = RightEdgeX(x1, y1, x2, y2);
      y2 = x2;
      break;
    case Zones(kLeftOf, kRightOf):
      x1 = LeftEdgeX(x1, y1, x2, y2);
      y1 = -x1;
      x2 = RightEdgeX(x1, y1, x2, y2);
      y2 = x2;
      break;
    case Zones(kRightOf, kLeftOf):
      x1 = RightEdgeX(x1, y1, x2, y2);
      y1 = x1;
      x2 = LeftEdgeX(x1, y1, x2, y2);
      y2 = -x2;
      break;
    default:  // Zones(kBetween, kBetween): wholly inside
      break;
  }
  return true;
}

namespace {

// Removes the columns between a and b (a < b, both strictly inside span u)
// from the span. The piece right of the wall becomes a new span after the
// others. Every wall splits at most one span and the rings hold 156 walls, so
// the list never runs out; were it ever full, the smaller piece is given up
// rather than left open behind this wall.
void SplitSpan(SpanTable& spans, int u, int32_t a, int32_t b) {
  const int16_t right = spans.Right[u];
  if (spans.Count >= kSpanSlots) {
    if (a - spans.Left[u] < right - b)
      spans.Left[u] = I16(b);
    else
      spans.Right[u] = I16(a);
    return;
  }
  const int n = ++spans.Count;
  spans.Left[n] = I16(b);
  spans.Right[n] = right;
  spans.Closed[n] = 0;
  spans.Right[u] = I16(a);
}

bool AllClosed(const SpanTable& spans) {
  for (int u = 1; u <= spans.Count; ++u)
    if (spans.Closed[u] != 1) return false;
  return true;
}

}  // namespace

void Game::DrawWallInSpans(int32_t sx1, int32_t sx2, int32_t top1, int32_t bottom1, int32_t top2,
                           int32_t bottom2, const std::string& tile) {
  Screen& screen = platform.screen;
  const int colour = WallMode;
  auto edge_at = [&](int32_t sx, int32_t top, int32_t bottom) {
    screen.DrawLine(At(static_cast<float>(sx), static_cast<float>(top)),
                    At(static_cast<float>(sx), static_cast<float>(bottom)), colour);
  };
  const int n = SpanList.Count;
  for (int u = 1; u <= n; ++u) {
    if (SpanList.Closed[u] == 1) continue;
    const int32_t left = SpanList.Left[u];
    const int32_t right = SpanList.Right[u];
    const int code = Zones(SpanZone(sx1, left, right), SpanZone(sx2, left, right));
    if (code == Zones(kLeftOf, kLeftOf) || code == Zones(kRightOf, kRightOf)) continue;
    ClipToColumns(*this, left, right);
    screen.DrawLine(At(static_cast<float>(sx1), static_cast<float>(top1)),
                    At(static_cast<float>(sx2), static_cast<float>(top2)), colour);
    screen.DrawLine(At(static_cast<float>(sx1), static_cast<float>(bottom1)),
                    At(static_cast<float>(sx2), static_cast<float>(bottom2)), colour);
    int32_t seed = 0;
    switch (code) {
      case Zones(kLeftOf, kBetween):
        edge_at(sx2, top2, bottom2);
        SpanList.Left[u] = I16(sx2);
        seed = (left + sx2) / 2;
        break;
      case Zones(kBetween, kLeftOf):
        edge_at(sx1, top1, bottom1);
        SpanList.Left[u] = I16(sx1);
        seed = (left + sx1) / 2;
        break;
      case Zones(kBetween, kRightOf):
        edge_at(sx1, top1, bottom1);
        SpanList.Right[u] = I16(sx1);
        seed = (right + sx1) / 2;
        break;
      case Zones(kRightOf, kBetween):
        edge_at(sx2, top2, bottom2);
        SpanList.Right[u] = I16(sx2);
        seed = (right + sx2) / 2;
        break;
      case Zones(kLeftOf, kRightOf):
      case Zones(kRightOf, kLeftOf):
        SpanList.Closed[u] = 1;
        seed = (left + right) / 2;
        break;
      default:  // Zones(kBetween, kBetween): the wall splits the span
        edge_at(sx1, top1, bottom1);
        edge_at(sx2, top2, bottom2);
        SplitSpan(SpanList, u, std::min(sx1, sx2), std::max(sx1, sx2));
        seed = (sx1 + sx2) / 2;
        break;
    }
    if (WallMode == kPaint) screen.PaintArea(At(static_cast<float>(seed), 0), tile, kPaintOutline);
  }
  ScreenFull = AllClosed(SpanList);
}

}  // namespace veld
