#include "tools/guide/guide_picture.h"

#include <algorithm>
#include <string>

#include "platform/compose.h"

namespace veld::guide {
namespace {

// 15 characters of the game's font fit a label's line in a side margin.
constexpr int kSide = 128, kTop = 16, kBottom = 24;
constexpr int kLineHeight = 16;
constexpr int kLabelGap = 8;  // between a label and the picture's edge
constexpr Rgb kMarginColour = 0x1C1C1C, kEdgeColour = 0x707070;
constexpr Rgb kLeaderColour = 0x33DDFF, kHaloColour = 0x000000, kLabelColour = 0xFFFFFF;

struct Point {
  int x, y;
};

Point OnCanvas(Spot s) { return {s.x + kSide, s.y + kTop}; }

// Where each label's first line sits: level with its lane where there is
// room, else pushed down by whole text rows, so that a lane laid between two
// of the screen's text rows stays between two rows.
std::vector<int> LabelTops(std::vector<const Callout*>& side) {
  std::sort(side.begin(), side.end(), [](const Callout* a, const Callout* b) {
    return a->lane < b->lane || (a->lane == b->lane && a->number < b->number);
  });
  std::vector<int> tops;
  int free_from = -kTop;
  for (const Callout* c : side) {
    int top = c->lane - kLineHeight / 2;
    while (top < free_from) top += kLineHeight;
    tops.push_back(top);
    free_from = top + kLineHeight * static_cast<int>(c->lines.size()) + 2;
  }
  return tops;
}

std::vector<Point> LeaderPath(const Callout& c, int label_top, int label_edge) {
  const int lane = label_top + kLineHeight / 2 + kTop;
  const Point target = OnCanvas(c.target);
  const int level_to = c.bend_x ? *c.bend_x + kSide : target.x;
  return {{label_edge, lane}, {level_to, lane}, target};
}

void DrawPath(Canvas& canvas, const std::vector<Point>& path, int thickness, Rgb colour) {
  for (size_t i = 1; i < path.size(); ++i)
    canvas.Line(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, thickness, colour);
}

void DrawMarks(Canvas& canvas, const Callout& c) {
  if (c.ring) {
    const Point a = OnCanvas({c.ring->x0, c.ring->y0}), b = OnCanvas({c.ring->x1, c.ring->y1});
    canvas.Outline(a.x - 1, a.y - 1, b.x + 1, b.y + 1, kHaloColour);
    canvas.Outline(a.x, a.y, b.x, b.y, kLeaderColour);
  } else {
    const Point t = OnCanvas(c.target);
    canvas.Fill(t.x - 2, t.y - 2, t.x + 2, t.y + 2, kHaloColour);
    canvas.Fill(t.x - 1, t.y - 1, t.x + 1, t.y + 1, kLeaderColour);
  }
}

// The number in the leader's colour, then the words; a second line starts
// under the first one's words. Left labels end at `edge`, right ones start there.
void DrawLabel(Canvas& canvas, const Callout& c, int top, int edge) {
  const std::string number = std::to_string(c.number) + " ";
  const int indent = Canvas::TextWidth(number);
  for (size_t i = 0; i < c.lines.size(); ++i) {
    const int y = top + kTop + kLineHeight * static_cast<int>(i);
    const int width = Canvas::TextWidth(c.lines[i]);
    const int x = c.side == Side::Left ? edge - width : edge + indent;
    if (i == 0) canvas.Text(x - indent, y, number, kLeaderColour);
    canvas.Text(x, y, c.lines[i], kLabelColour);
  }
}

}  // namespace

Canvas DrawGuide(const Screen& frame, const std::vector<Callout>& callouts) {
  Canvas canvas(2 * kSide + Screen::kWidth, kTop + Screen::kHeight + kBottom, kMarginColour);
  std::vector<uint32_t> rgba(Screen::kPageSize);
  ComposeRgba(frame, rgba.data());
  canvas.Outline(kSide - 1, kTop - 1, kSide + Screen::kWidth, kTop + Screen::kHeight, kEdgeColour);
  canvas.Paste(rgba.data(), Screen::kWidth, Screen::kHeight, kSide, kTop);

  struct Placed {
    const Callout* callout;
    int top, edge;
    std::vector<Point> path;
  };
  std::vector<Placed> placed;
  for (Side side : {Side::Left, Side::Right}) {
    std::vector<const Callout*> these;
    for (const Callout& c : callouts)
      if (c.side == side) these.push_back(&c);
    const std::vector<int> tops = LabelTops(these);
    const int edge = side == Side::Left ? kSide - kLabelGap : kSide + Screen::kWidth + kLabelGap;
    const int start = side == Side::Left ? edge + 2 : edge - 2;
    for (size_t i = 0; i < these.size(); ++i)
      placed.push_back({these[i], tops[i], edge, LeaderPath(*these[i], tops[i], start)});
  }
  // Every halo first, so no line's halo cuts another line.
  for (const Placed& p : placed) DrawPath(canvas, p.path, 3, kHaloColour);
  for (const Placed& p : placed) DrawPath(canvas, p.path, 1, kLeaderColour);
  for (const Placed& p : placed) DrawMarks(canvas, *p.callout);
  for (const Placed& p : placed) DrawLabel(canvas, *p.callout, p.top, p.edge);
  return canvas;
}

}  // namespace veld::guide
