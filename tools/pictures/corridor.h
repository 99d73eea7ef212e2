// A maze corridor seen from inside, for the pictures: walls at x = -w and +w,
// the floor at y = h and the wall tops (or the roof) at y = -top, at depths z
// (the screen at z = 1) projected towards the vanishing point (vx, vy).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/pictures/canvas.h"

namespace veld::pictures {

struct Corridor {
  float vx, vy, w, h, top;
  float X(float x, float z) const { return vx + x / z; }
  float Y(float y, float z) const { return vy + y / z; }
};

enum class Surface { kLeftWall, kRightWall, kFloor, kRoof, kSideFace, kSideFloor };

// The tile of each surface and the colour of the joints between its blocks,
// both by depth, so light can fall off along the corridor.
struct CorridorLook {
  std::function<std::string(Surface, float z)> tile;
  std::function<int(float z)> seam;
};

// A crossing passage opening off one side (-1 left, +1 right) between depths
// z1 and z2.
struct SidePassage {
  float side, z1, z2;
};

// The floor, walls and (if `roofed`) the roof from z_near to z_far, with the
// side passages cut into the walls. Through a gap only what the nearer wall
// leaves in sight shows: the crossing passage's far face, out to the line of
// sight past the gap's near edge, and the wedge of its floor (and roof) in
// front of that face. The far end is left as it was.
void DrawCorridor(Canvas& c, const Corridor& k, const CorridorLook& look, float z_near, float z_far,
                  const std::vector<SidePassage>& passages, bool roofed);

}  // namespace veld::pictures
