#include "tools/pictures/corridor.h"

#include <algorithm>

namespace veld::pictures {
namespace {

// Depth slices from z1 to z2 a block long each, growing with depth as the
// game's wall blocks do on screen.
std::vector<float> Joints(float z1, float z2) {
  std::vector<float> z{z1};
  for (float next = z1 * 1.25f; next < z2; next *= 1.25f) z.push_back(next);
  z.push_back(z2);
  return z;
}

void WallRun(Canvas& c, const Corridor& k, const CorridorLook& look, float side, float z1,
             float z2) {
  const Surface surface = side < 0 ? Surface::kLeftWall : Surface::kRightWall;
  const float x = side * k.w;
  const std::vector<float> joints = Joints(z1, z2);
  for (size_t i = 0; i + 1 < joints.size(); ++i) {
    const float a = joints[i], b = joints[i + 1];
    c.Polygon({{k.X(x, a), k.Y(-k.top, a)},
               {k.X(x, b), k.Y(-k.top, b)},
               {k.X(x, b), k.Y(k.h, b)},
               {k.X(x, a), k.Y(k.h, a)}},
              look.tile(surface, (a + b) / 2));
  }
  // Courses of stone along the wall, and the joints between its blocks.
  const float course = std::max(8.0f, (k.h + k.top) / 10);
  for (float y = -k.top + course; y < k.h; y += course)
    c.Line(k.X(x, z1), k.Y(y, z1), k.X(x, z2), k.Y(y, z2), look.seam((z1 + z2) / 2));
  for (size_t i = 1; i + 1 < joints.size(); ++i)
    c.Line(k.X(x, joints[i]), k.Y(-k.top, joints[i]), k.X(x, joints[i]), k.Y(k.h, joints[i]),
           look.seam(joints[i]));
}

// A floor (y = h) or roof (y = -top) across the corridor, with its flagstones.
void Level(Canvas& c, const Corridor& k, const CorridorLook& look, float y, Surface surface,
           float z1, float z2) {
  const std::vector<float> joints = Joints(z1, z2);
  for (size_t i = 0; i + 1 < joints.size(); ++i) {
    const float a = joints[i], b = joints[i + 1];
    c.Polygon({{k.X(-k.w, a), k.Y(y, a)},
               {k.X(-k.w, b), k.Y(y, b)},
               {k.X(k.w, b), k.Y(y, b)},
               {k.X(k.w, a), k.Y(y, a)}},
              look.tile(surface, (a + b) / 2));
  }
  for (size_t i = 1; i + 1 < joints.size(); ++i)
    c.Line(k.X(-k.w, joints[i]), k.Y(y, joints[i]), k.X(k.w, joints[i]), k.Y(y, joints[i]),
           look.seam(joints[i]));
  for (float x = -k.w + k.w / 3; x < k.w; x += k.w / 3)
    c.Line(k.X(x, z1), k.Y(y, z1), k.X(x, z2), k.Y(y, z2), look.seam((z1 + z2) / 2));
}

// What shows of a crossing passage through its gap. The line of sight past
// the gap's near edge (side * w, z1) meets the far face (depth z2) at
// side * w * z2 / z1; the nearer wall hides everything beyond it.
void Passage(Canvas& c, const Corridor& k, const CorridorLook& look, const SidePassage& p,
             bool roofed) {
  const float inner = p.side * k.w, outer = inner * p.z2 / p.z1;
  c.Polygon({{k.X(inner, p.z2), k.Y(-k.top, p.z2)},
             {k.X(outer, p.z2), k.Y(-k.top, p.z2)},
             {k.X(outer, p.z2), k.Y(k.h, p.z2)},
             {k.X(inner, p.z2), k.Y(k.h, p.z2)}},
            look.tile(Surface::kSideFace, p.z2));
  const float course = std::max(8.0f, (k.h + k.top) / 10);
  for (float y = -k.top + course; y < k.h; y += course)
    c.Line(k.X(inner, p.z2), k.Y(y, p.z2), k.X(outer, p.z2), k.Y(y, p.z2), look.seam(p.z2));
  const auto wedge = [&](float y, Surface surface) {
    c.Polygon({{k.X(inner, p.z1), k.Y(y, p.z1)},
               {k.X(inner, p.z2), k.Y(y, p.z2)},
               {k.X(outer, p.z2), k.Y(y, p.z2)}},
              look.tile(surface, (p.z1 + p.z2) / 2));
  };
  wedge(k.h, Surface::kSideFloor);
  if (roofed) wedge(-k.top, Surface::kRoof);
}

}  // namespace

void DrawCorridor(Canvas& c, const Corridor& k, const CorridorLook& look, float z_near, float z_far,
                  const std::vector<SidePassage>& passages, bool roofed) {
  Level(c, k, look, k.h, Surface::kFloor, z_near, z_far);
  if (roofed) Level(c, k, look, -k.top, Surface::kRoof, z_near, z_far);
  for (float side : {-1.0f, 1.0f}) {
    float from = z_near;
    for (const SidePassage& p : passages) {
      if (p.side != side) continue;
      Passage(c, k, look, p, roofed);
      WallRun(c, k, look, side, from, p.z1);
      from = p.z2;
    }
    WallRun(c, k, look, side, from, z_far);
  }
}

}  // namespace veld::pictures
