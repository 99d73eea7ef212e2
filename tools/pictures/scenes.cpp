#include "tools/pictures/scenes.h"

#include <cmath>
#include <vector>

#include "ending/pictures.h"
#include "tools/pictures/canvas.h"

namespace veld::pictures {
namespace {

// Sprite colour i shown as the nearest of the picture's entries `allowed`.
std::array<int, 16> ColoursFor(int picture, const SpriteSource& s, const std::vector<int>& allowed) {
  std::array<int, 16> map{};
  for (int i = 1; i < 16; ++i) {
    const PaletteEntry& want = s.colours[i];
    int best = allowed.front(), best_d = 1 << 30;
    for (int j : allowed) {
      const PaletteEntry& have = kPicturePalettes[picture][j];
      const int dg = have.G - want.G, dr = have.R - want.R, db = have.B - want.B;
      const int d = 3 * dg * dg + 2 * dr * dr + db * db;
      if (d < best_d) best = j, best_d = d;
    }
    map[i] = best;
  }
  return map;
}

// A corridor seen from inside: walls at x = -w and +w, the floor at y = h and
// the wall tops at y = -top, at depths z (the screen at z = 1) projected
// towards the vanishing point.
struct Corridor {
  float vx, vy, w, h, top;
  float X(float x, float z) const { return vx + x / z; }
  float Y(float y, float z) const { return vy + y / z; }
};

struct Look {
  std::string wall_left, wall_right, floor, far_wall, side_face;
  int edge, seam;
  int ground;  // laid solid under the floor; never the edge colour
};

void Wall(Canvas& c, const Corridor& k, float side, float z1, float z2, const Look& look) {
  const std::string& tile = side < 0 ? look.wall_left : look.wall_right;
  const float x = side * k.w;
  c.Polygon({{k.X(x, z1), k.Y(-k.top, z1)}, {k.X(x, z2), k.Y(-k.top, z2)},
             {k.X(x, z2), k.Y(k.h, z2)}, {k.X(x, z1), k.Y(k.h, z1)}},
            look.edge, tile, {k.X(x, (z1 + z2) / 2) - side, k.Y(0, (z1 + z2) / 2)});
  // Courses of stone along the wall, and the joints between its blocks.
  const float course = std::max(8.0f, (k.h + k.top) / 10);
  for (float y = -k.top + course; y < k.h; y += course)
    c.Line(k.X(x, z1), k.Y(y, z1), k.X(x, z2), k.Y(y, z2), look.seam);
  for (float z = z1; z < z2; z *= 1.25f)
    c.Line(k.X(x, z), k.Y(-k.top, z), k.X(x, z), k.Y(k.h, z), look.seam);
}

// A side passage between depths z1 and z2: the far face of the crossing
// corridor shows through the gap.
void SideFace(Canvas& c, const Corridor& k, float side, float z1, float z2, const Look& look) {
  const float x1 = side * k.w, x2 = side * k.w * 4;
  c.Polygon({{k.X(x1, z2), k.Y(-k.top, z2)}, {k.X(x2, z2), k.Y(-k.top, z2)},
             {k.X(x2, z2), k.Y(k.h, z2)}, {k.X(x1, z2), k.Y(k.h, z2)}},
            look.edge, look.side_face, {k.X(x1 * 1.5f, z2), k.Y(0, z2)});
  c.Polygon({{k.X(x1, z1), k.Y(k.h, z1)}, {k.X(x2, z1), k.Y(k.h, z1)},
             {k.X(x2, z2), k.Y(k.h, z2)}, {k.X(x1, z2), k.Y(k.h, z2)}},
            look.edge, look.floor, {k.X(x1 * 1.2f, (z1 + z2) / 2), k.Y(k.h, (z1 + z2) / 2) - 1});
}

void Floor(Canvas& c, const Corridor& k, float z1, float z2, const Look& look) {
  c.Polygon({{k.X(-k.w, z1), k.Y(k.h, z1)}, {k.X(-k.w, z2), k.Y(k.h, z2)},
             {k.X(k.w, z2), k.Y(k.h, z2)}, {k.X(k.w, z1), k.Y(k.h, z1)}},
            look.edge, look.floor, {k.vx, k.Y(k.h, (z1 + z2) / 2)});
  for (float z = z1 * 1.3f; z < z2; z *= 1.3f)
    c.Line(k.X(-k.w, z), k.Y(k.h, z), k.X(k.w, z), k.Y(k.h, z), look.seam);
  for (float x = -k.w + k.w / 3; x < k.w; x += k.w / 3)
    c.Line(k.X(x, z1), k.Y(k.h, z1), k.X(x, z2), k.Y(k.h, z2), look.seam);
}

// A maze corridor with a passage on the left and one on the right.
void Maze(Canvas& c, const Corridor& k, const Look& look, float far) {
  const float z_near = 0.25f;
  // Floor beneath everything, so no gap between the polygons stays black.
  c.Box(0, static_cast<int>(k.vy), Screen::kWidth - 1, Screen::kHeight - 1, look.ground);
  c.Polygon({{k.X(-k.w, far), k.Y(-k.top, far)}, {k.X(k.w, far), k.Y(-k.top, far)},
             {k.X(k.w, far), k.Y(k.h, far)}, {k.X(-k.w, far), k.Y(k.h, far)}},
            look.edge, look.far_wall, {k.vx, k.vy});
  Floor(c, k, z_near, far, look);
  Wall(c, k, -1, z_near, 2.2f, look);
  SideFace(c, k, -1, 2.2f, 3.2f, look);
  Wall(c, k, -1, 3.2f, far, look);
  Wall(c, k, 1, z_near, 1.5f, look);
  SideFace(c, k, 1, 1.5f, 2.0f, look);
  Wall(c, k, 1, 2.0f, far, look);
}

// A creature standing on the corridor floor at x, depth z.
void Creature(Canvas& c, const Corridor& k, const SpriteSource& s, int image, float x, float z,
              float size, const std::array<int, 16>& colours, bool mirrored = false) {
  const int cell = std::max(1, static_cast<int>(std::lround(size / z)));
  const int left = static_cast<int>(std::lround(k.X(x, z))) - cell * kSpriteColumns / 2;
  const int bottom = static_cast<int>(std::lround(k.Y(k.h, z)));
  c.Sprite(s.images[image], left, bottom, cell, colours, mirrored);
}

void Stars(Canvas& c, int y2, const std::vector<int>& colours, unsigned seed) {
  for (int i = 0; i < 90; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % Screen::kWidth;
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed >> 8) % y2;
    const int colour = colours[static_cast<size_t>(i) % colours.size()];
    c.Box(x, y, x + (i % 7 == 0 ? 1 : 0), y, colour);
  }
}

// Picture 3, shown first: the open maze under a violet night, two creatures
// coming down the corridor.
void NightMaze(Canvas& c, const SpriteSource& s) {
  c.Gradient(0, 215, {2, 3, 4, 5, 6, 7});
  Stars(c, 150, {15, 14, 13}, 3);
  c.Disc(500, 70, 34, 15);
  c.Disc(512, 62, 30, 3);  // the dark of the crescent
  const Corridor k{300, 205, 130, 60, 40};
  Look look{Mix(12, 13, 2), Mix(13, 14, 1), Mix(8, 9, 2), Mix(12, 8, 2), Mix(12, 13, 1), 8, 12, 9};
  Maze(c, k, look, 9);
  const std::array<int, 16> green = ColoursFor(3, s, {8, 9, 10, 11, 12, 13, 14, 15, 1});
  Creature(c, k, s, 31, 40, 4.0f, 9, green);
  Creature(c, k, s, 2, -60, 1.6f, 9, green);
}

// Picture 1: out of the maze into the light; the creatures turn back.
void WayOut(Canvas& c, const SpriteSource& s) {
  c.Gradient(0, 399, {0, 7, 8});
  const Corridor k{320, 190, 150, 80, 120};
  Look look{Mix(8, 7, 1), Mix(8, 7, 2), Mix(9, 10, 1), Mix(6, 5, 1), Mix(7, 0, 2), 14, 0, 9};
  Maze(c, k, look, 3.4f);
  // The light beyond the gate, with rays spreading over the floor.
  const float fx = 150 / 3.4f, fy = 80 / 3.4f, ft = 120 / 3.4f;
  c.TiledBox(static_cast<int>(320 - fx) + 1, static_cast<int>(190 - ft) + 1,
             static_cast<int>(320 + fx) - 1, static_cast<int>(190 + fy) - 1, Mix(5, 6, 3));
  c.Disc(320, static_cast<int>(190 + fy) - 14, 12, 6);
  for (int i = -6; i <= 6; ++i)
    c.Line(320, 190 + fy, 320 + static_cast<float>(i) * 60, 399, i % 2 == 0 ? 14 : 15);
  const std::array<int, 16> dark = ColoursFor(1, s, {7, 8, 9, 10, 11, 12, 13, 14});
  Creature(c, k, s, 73, -90, 1.3f, 10, dark);
  Creature(c, k, s, 61, 80, 1.9f, 10, dark, true);
  Creature(c, k, s, 109, 10, 2.6f, 9, dark);
}

// Tufts of moss along the foot of the near walls.
void Moss(Canvas& c, unsigned seed) {
  for (int i = 0; i < 160; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % Screen::kWidth;
    if (x > 200 && x < 440) continue;
    seed = seed * 1103515245u + 12345u;
    const int y = 250 + static_cast<int>(seed >> 8) % 150 - std::abs(x - 320) / 4;
    const int size = 2 + static_cast<int>(seed >> 20) % 5;
    c.Box(x, y, x + size, y + size / 2, i % 3 == 0 ? 12 : (i % 3 == 1 ? 5 : 4));
  }
}

// Picture 4: the mossy hall where the creatures gather, shots in the air.
void CreatureHall(Canvas& c, const SpriteSource& s) {
  c.Gradient(0, 200, {13, 14, 15});
  const Corridor k{320, 200, 200, 70, 200};
  Look look{Mix(9, 10, 1), Mix(10, 9, 1), Mix(1, 6, 2), Mix(14, 13, 2), Mix(8, 9, 2), 6, 8, 1};
  Maze(c, k, look, 6);
  Moss(c, 11);
  const std::array<int, 16> green = ColoursFor(4, s, {2, 3, 4, 5, 7, 9, 10, 11, 12, 13});
  Creature(c, k, s, 101, -40, 3.5f, 9, green);
  Creature(c, k, s, 33, 110, 2.2f, 9, green, true);
  Creature(c, k, s, 5, -150, 1.3f, 9, green);
  Creature(c, k, s, 91, 20, 1.6f, 5, green);
  Creature(c, k, s, 92, -10, 1.1f, 5, green);
}

// Picture 2, shown last: the great creature rises over the maze's floor.
void GreatCreature(Canvas& c, const SpriteSource& s) {
  c.Gradient(0, 170, {12, 13, 4, 5, 6});
  for (int i = 0; i < 24; ++i) {
    const double a = 3.14159265 * (i + 0.5) / 24;
    c.Line(320, 170, 320 + static_cast<float>(std::cos(a) * 700),
           170 - static_cast<float>(std::sin(a) * 700), i % 2 == 0 ? 14 : 7);
  }
  c.Disc(320, 170, 130, 7);
  c.Disc(320, 170, 110, 9);
  c.Disc(320, 170, 90, 11);
  c.Gradient(171, 399, {13, 12, 12});
  const Corridor k{320, 170, 2000, 150, 0};
  for (float z = 1; z < 40; z *= 1.25f) c.Line(0, k.Y(k.h, z), 639, k.Y(k.h, z), 3);
  for (int i = -10; i <= 10; ++i)
    c.Line(k.X(static_cast<float>(i) * 200, 0.7f), 399, 320, 170, 3);
  const std::array<int, 16> deep = ColoursFor(2, s, {1, 2, 3, 4, 8, 10, 12, 13, 14, 15});
  c.Sprite(s.images[101], 320 - 9 * 18 / 2, 340, 18, deep);
  c.Sprite(s.images[1], 40, 390, 7, deep);
  c.Sprite(s.images[61], 520, 380, 7, deep, true);
}

}  // namespace

void DrawPicture(int picture, Screen& screen, const SpriteSource& sprites) {
  Canvas canvas(screen);
  screen.ResetViewport();
  screen.ClearScreen(ClearKind::Graphics);
  switch (picture) {
    case 1: return WayOut(canvas, sprites);
    case 2: return GreatCreature(canvas, sprites);
    case 3: return NightMaze(canvas, sprites);
    case 4: return CreatureHall(canvas, sprites);
  }
}

}  // namespace veld::pictures
