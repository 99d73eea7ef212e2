#include "tools/pictures/scenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ending/pictures.h"
#include "tools/pictures/canvas.h"
#include "tools/pictures/corridor.h"

namespace veld::pictures {
namespace {

// Sprite colour i shown as the nearest of the picture's entries `allowed`.
std::array<int, 16> ColoursFor(int picture, const SpriteSource& s,
                               const std::vector<int>& allowed) {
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

// A creature or item standing on the floor at screen (x, bottom), drawn
// `cell` pixels a picture cell and centred on x.
void Figure(Canvas& c, const SpriteSource& s, int image, float x, float bottom, int cell,
            const std::array<int, 16>& colours, bool mirrored = false) {
  const int left = static_cast<int>(std::lround(x)) - cell * kSpriteColumns / 2;
  c.Sprite(s.images[image], left, static_cast<int>(std::lround(bottom)), cell, colours, mirrored);
}

void Stars(Canvas& c, int y2, const std::vector<int>& colours, unsigned seed) {
  for (int i = 0; i < 110; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % Screen::kWidth;
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed >> 8) % y2;
    const int colour = colours[static_cast<size_t>(i) % colours.size()];
    c.Box(x, y, x + (i % 7 == 0 ? 1 : 0), y, colour);
  }
}

// A rolling skyline: from y = base up by the sum of a few waves, filled down
// to the base line from the tile.
void Hills(Canvas& c, float base, float height, float phase, const std::string& tile) {
  std::vector<std::array<float, 2>> outline{{0, base}};
  for (int x = 0; x <= Screen::kWidth; x += 8) {
    const float t = static_cast<float>(x) / 100 + phase;
    const float rise =
        0.5f + 0.3f * std::sin(t) + 0.15f * std::sin(2.7f * t + 1) + 0.05f * std::sin(7.1f * t);
    outline.push_back({static_cast<float>(x), base - height * rise});
  }
  outline.push_back({static_cast<float>(Screen::kWidth), base});
  c.Polygon(outline, tile);
}

// --- Picture 3: night over the maze -------------------------------------

// A perfect block maze, `width` by `depth` cells (both odd), '#' a wall and
// '.' a corridor, open at the middle of its near and far sides.
std::vector<std::string> BlockMaze(int width, int depth, unsigned seed) {
  std::vector<std::string> grid(static_cast<size_t>(depth),
                                std::string(static_cast<size_t>(width), '#'));
  const auto at = [&](int i, int j) -> char& {
    return grid[static_cast<size_t>(j)][static_cast<size_t>(i)];
  };
  std::vector<std::array<int, 2>> path{{1, 1}};
  at(1, 1) = '.';
  while (!path.empty()) {
    const auto [i, j] = path.back();
    std::array<std::array<int, 2>, 4> ways{};
    int n = 0;
    for (auto [di, dj] :
         {std::array{2, 0}, std::array{-2, 0}, std::array{0, 2}, std::array{0, -2}}) {
      const int ni = i + di, nj = j + dj;
      if (ni > 0 && ni < width - 1 && nj > 0 && nj < depth - 1 && at(ni, nj) == '#')
        ways[n++] = {di, dj};
    }
    if (n == 0) {
      path.pop_back();
      continue;
    }
    seed = seed * 1103515245u + 12345u;
    const auto [di, dj] = ways[(seed >> 16) % static_cast<unsigned>(n)];
    at(i + di / 2, j + dj / 2) = '.';
    at(i + di, j + dj) = '.';
    path.push_back({i + di, j + dj});
  }
  at(width / 2, 0) = '.';
  at(width / 2, depth - 1) = '.';
  return grid;
}

// The view from high above the maze: x across, y up from the floor, z away;
// the eye at (eye_x, eye_y, eye_z) looking level, the horizon at screen row hy.
inline constexpr float kMazeWallTop = 0.8f;

struct Overlook {
  float eye_x, eye_y, eye_z, hy, focal;
  float X(float x, float z) const { return 320 + focal * (x - eye_x) / (z - eye_z); }
  float Y(float y, float z) const { return hy + focal * (eye_y - y) / (z - eye_z); }
};

// Faces of the maze's wall blocks under the moon, which stands ahead and to
// the right: tops brightest, the faces turned to the right lit, the faces
// towards the viewer and those turned left in shadow; all sinking into the
// haze with depth d.
struct MoonStone {
  static std::string Top(float d) { return Fade(d, {14, 13, 12, 4}, 0); }
  static std::string Lit(float d) { return Fade(d, {13, 12, 4, 4}, 1); }
  static std::string Front(float d) { return Fade(d, {12, 3, 2, 2}, 2); }
  static std::string Shade(float d) { return Fade(d, {12, 3, 2, 2}, 5); }
  // From quarter `start` of the ramp, a quarter step down it for every 3
  // units of depth past 8, where the nearest blocks in sight stand.
  static std::string Fade(float d, const std::vector<int>& ramp, int start) {
    const int last = static_cast<int>(ramp.size() - 1) * 4;
    const int q = std::clamp(start + static_cast<int>((d - 8) / 3), 0, last);
    const size_t a = static_cast<size_t>(q / 4);
    return Mix(ramp[a], ramp[std::min(a + 1, ramp.size() - 1)], q % 4);
  }
};

void WallBlock(Canvas& c, const Overlook& o, const std::vector<std::string>& maze, int i, int j,
               float x0) {
  const auto open = [&](int a, int b) {
    return b < 0 || a < 0 || a >= static_cast<int>(maze[0].size()) ||
           maze[static_cast<size_t>(b)][static_cast<size_t>(a)] == '.';
  };
  const float x1 = x0 + static_cast<float>(i), x2 = x1 + 1, z1 = static_cast<float>(j), z2 = z1 + 1;
  const float top = kMazeWallTop, d = z1 - o.eye_z;
  using stone = MoonStone;
  if (x2 <= o.eye_x && open(i + 1, j))  // the face turned to the moon
    c.Polygon({{o.X(x2, z1), o.Y(top, z1)},
               {o.X(x2, z2), o.Y(top, z2)},
               {o.X(x2, z2), o.Y(0, z2)},
               {o.X(x2, z1), o.Y(0, z1)}},
              stone::Lit(d));
  if (x1 >= o.eye_x && open(i - 1, j))
    c.Polygon({{o.X(x1, z1), o.Y(top, z1)},
               {o.X(x1, z2), o.Y(top, z2)},
               {o.X(x1, z2), o.Y(0, z2)},
               {o.X(x1, z1), o.Y(0, z1)}},
              stone::Shade(d));
  if (open(i, j - 1))
    c.Polygon({{o.X(x1, z1), o.Y(top, z1)},
               {o.X(x2, z1), o.Y(top, z1)},
               {o.X(x2, z1), o.Y(0, z1)},
               {o.X(x1, z1), o.Y(0, z1)}},
              stone::Front(d));
  c.Polygon({{o.X(x1, z1), o.Y(top, z1)},
             {o.X(x2, z1), o.Y(top, z1)},
             {o.X(x2, z2), o.Y(top, z2)},
             {o.X(x1, z2), o.Y(top, z2)}},
            stone::Top(d));
}

// Creatures and fires in the maze's corridors: cell (i, j) counted from the
// middle column, sprite image.
struct Dweller {
  int i, j, image;
  bool mirrored;
};

// The night sky, the moon, the hills on the horizon and the plain before them.
void NightSky(Canvas& c, int horizon) {
  c.Gradient(0, horizon, {0, 2, 3, 4, 5, 6, 7});
  Stars(c, 120, {15, 14, 13, 7}, 3);
  c.Disc(505, 58, 30, 3);  // the moon's dark side, faintly
  c.Crescent(505, 58, 30, 12, -6, 15);
  Hills(c, static_cast<float>(horizon + 2), 26, 2.0f, Mix(1, 2, 2));
  Hills(c, static_cast<float>(horizon + 2), 14, 5.0f, Mix(8, 1, 1));
  c.Gradient(horizon + 1, 230, {2, 1, 8});
  c.TiledBox(0, 231, Screen::kWidth - 1, Screen::kHeight - 1, Mix(8, 0, 1));
}

// A pool of firelight on the floor around (x, z), brightest at the middle.
void FirePool(Canvas& c, const Overlook& o, float x, float z) {
  for (int ring = 0; ring < 3; ++ring) {
    const float r = 1.4f - 0.4f * static_cast<float>(ring);
    std::vector<std::array<float, 2>> pool;
    for (int a = 0; a < 24; ++a) {
      const float t = 6.2831853f * static_cast<float>(a) / 24;
      pool.push_back({o.X(x + r * std::cos(t), z + r * std::sin(t)), o.Y(0, z + r * std::sin(t))});
    }
    c.Polygon(pool, ring < 2 ? Mix(8, 9, ring + 1) : Mix(9, 10, 2));
  }
}

// Picture 3, shown first: the maze under a violet night, seen from high on
// its outer wall; braziers burn green in the corridors and creatures prowl.
void NightMaze(Canvas& c, const SpriteSource& s) {
  const Overlook o{0.5f, 6.5f, -3.0f, 150, 330};
  NightSky(c, static_cast<int>(o.hy));
  const int width = 33, depth = 33, middle = width / 2;
  const std::vector<std::string> maze = BlockMaze(width, depth, 7);
  const float x0 = -static_cast<float>(middle);
  const auto fw = static_cast<float>(width), fd = static_cast<float>(depth);
  c.Polygon({{o.X(x0, 0), o.Y(0, 0)},
             {o.X(x0, fd), o.Y(0, fd)},
             {o.X(x0 + fw, fd), o.Y(0, fd)},
             {o.X(x0 + fw, 0), o.Y(0, 0)}},
            Mix(0, 8, 3));
  const std::vector<Dweller> dwellers = {{-5, 6, 59, false}, {4, 9, 59, false}, {-3, 11, 59, false},
                                         {5, 13, 59, false}, {1, 7, 9, false},  {-7, 7, 61, false},
                                         {3, 7, 39, true},   {-1, 9, 1, false}};
  const auto centre_x = [&](int i) { return x0 + static_cast<float>(i) + 0.5f; };
  for (const Dweller& w : dwellers)
    if (w.image == 59) FirePool(c, o, centre_x(w.i + middle), static_cast<float>(w.j) + 0.5f);
  // The walls row by row from the far side, each row from its outer ends
  // inwards, so nearer blocks cover farther ones and the dwellers between.
  std::vector<int> order(static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) order[static_cast<size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::abs(centre_x(a) - o.eye_x) > std::abs(centre_x(b) - o.eye_x);
  });
  const std::array<int, 16> green = ColoursFor(3, s, {0, 8, 9, 10, 11, 12, 13, 14, 15});
  for (int j = depth - 1; j >= 0; --j) {
    for (int i : order) {
      if (maze[static_cast<size_t>(j)][static_cast<size_t>(i)] == '#')
        WallBlock(c, o, maze, i, j, x0);
      for (const Dweller& w : dwellers) {
        if (w.i + middle != i || w.j != j) continue;
        const float z = static_cast<float>(j) + 0.5f;
        // A little larger than life, so they read at this distance.
        const int cell =
            std::max(2, static_cast<int>(std::lround(o.focal * 0.7f / (z - o.eye_z) / 16)));
        const float lift = w.image == 61 ? 0.25f : 0;  // the rammer floats
        Figure(c, s, w.image, o.X(centre_x(i), z), o.Y(lift, z), cell, green, w.mirrored);
      }
    }
  }
}

// --- Picture 1: the way out into the light ------------------------------

// A creature on the corridor floor at x, depth z, `size` / z pixels a cell.
void Creature(Canvas& c, const Corridor& k, const SpriteSource& s, int image, float x, float z,
              float size, const std::array<int, 16>& colours, bool mirrored = false) {
  const int cell = std::max(1, static_cast<int>(std::lround(size / z)));
  Figure(c, s, image, k.X(x, z), k.Y(k.h, z), cell, colours, mirrored);
}

// Beyond the gate: the dawn sky, the sun on the horizon, the meadow and the
// path, and the goal's flag in the light.
void Dawn(Canvas& c, const SpriteSource& s) {
  c.Gradient(50, 200, {11, 12, 13, 14, 5, 6});
  c.Disc(320, 200, 54, 5);
  c.Disc(320, 200, 40, 6);
  Hills(c, 212, 24, 0.7f, Mix(9, 8, 1));
  c.Gradient(201, 340, {9, 10, 10, 14});
  c.Polygon({{316, 206}, {324, 206}, {420, 340}, {220, 340}}, Mix(3, 5, 2));
  c.Polygon({{318, 206}, {322, 206}, {360, 340}, {280, 340}}, Mix(5, 6, 2));
  const std::array<int, 16> lit = ColoursFor(1, s, {2, 3, 5, 6, 8, 9, 10, 14, 15});
  Figure(c, s, 90, 400, 322, 5, lit);
}

// Picture 1: the maze's gate from inside its thick outer wall. The passage
// through the wall lies in shadow, a door opening off it; beyond the gate the
// sun rises over a meadow, a path leads away, and the goal's flag stands on
// the threshold in the light.
void WayOut(Canvas& c, const SpriteSource& s) {
  const Corridor k{320, 200, 190, 130, 140};
  const float z_near = 0.5f, gate = 1.0f;
  Dawn(c, s);
  // The passage through the wall, dark near the eye and lit near the gate.
  const auto light = [&](float z) {
    return std::clamp(0.2f + 0.8f * (z - z_near) / (gate - z_near), 0.0f, 1.0f);
  };
  const auto ramp = [&](float z, const std::vector<int>& colours) {
    const float t = light(z) * static_cast<float>(colours.size() - 1) * 4;
    const int step = static_cast<int>(t);
    const size_t a = static_cast<size_t>(step / 4);
    return Mix(colours[a], colours[std::min(a + 1, colours.size() - 1)], step % 4);
  };
  CorridorLook look{[&](Surface surface, float z) {
                      switch (surface) {
                        case Surface::kFloor: return ramp(z, {0, 7, 8, 9});
                        case Surface::kRoof: return ramp(z, {0, 0, 7});
                        case Surface::kSideFace: return Mix(0, 7, 1);
                        case Surface::kSideFloor: return Mix(0, 7, 2);
                        case Surface::kLeftWall: return ramp(z, {0, 7, 8});
                        case Surface::kRightWall: break;
                      }
                      return ramp(z, {0, 0, 7, 8});
                    },
                    [&](float z) { return light(z) < 0.6f ? 0 : 7; }};
  DrawCorridor(c, k, look, z_near, gate, {{-1, 0.62f, 0.76f}}, true);
  // Creatures at the gate's edges, black against the light, their eyes
  // shining: they turn back into the maze.
  std::array<int, 16> shadow = ColoursFor(1, s, {0, 7});
  shadow[14] = shadow[15] = 6;
  Creature(c, k, s, 1, -150, 0.95f, 5, shadow);
  Creature(c, k, s, 73, 150, 0.9f, 5, shadow, true);
}

// --- Picture 4: the hall of the creatures -------------------------------

// The hall's floor seen from eye height: screen row of depth d.
float HallRow(float d) { return 150 + 400 / d; }
float HallX(float x, float d) { return 320 + 300 * x / d; }

// The far wall's stone courses and its five arched windows of sky.
void HallWall(Canvas& c, int foot) {
  c.TiledBox(0, 0, 639, foot, Mix(9, 8, 1));
  // Each course's joints half a block on from the course below.
  for (int y = 22; y < foot; y += 18) {
    const auto top = static_cast<float>(y), bottom = static_cast<float>(std::min(y + 18, foot));
    c.Line(0, top, 639, top, 8);
    for (int x = (y / 18) % 2 * 20; x < Screen::kWidth; x += 40)
      c.Line(static_cast<float>(x), top, static_cast<float>(x), bottom, 8);
  }
  for (int w = 0; w < 5; ++w) {
    const int cx = 64 + w * 128;
    const auto fx = static_cast<float>(cx);
    c.Box(cx - 34, 60, cx + 34, 226, 8);  // the reveal
    std::vector<std::array<float, 2>> window{{fx - 28, 222}};
    for (int a = 0; a <= 12; ++a) {
      const double t = 3.14159265 * a / 12;
      window.push_back(
          {fx - static_cast<float>(std::cos(t) * 28), 100 - static_cast<float>(std::sin(t) * 28)});
    }
    window.push_back({fx + 28, 222});
    c.Polygon(window, Mix(14, 15, 2));
    c.TiledBox(cx - 28, 150, cx + 28, 222, Mix(15, 11, 1));
  }
}

// The floor's flagstones up to the wall at depth `wall`: bare stone, mossy
// stone and moss.
void HallFloor(Canvas& c, float wall, unsigned& seed) {
  const std::string stones[] = {Mix(8, 9, 1), Mix(8, 2, 2), Mix(1, 2, 2)};
  for (float d = 1.2f; d < wall; d += 0.4f) {
    for (int x = -12; x < 12; ++x) {
      seed = seed * 1103515245u + 12345u;
      const float a = static_cast<float>(x) * 0.5f, b = a + 0.5f, e = std::min(d + 0.4f, wall);
      c.Polygon({{HallX(a, d), HallRow(d)},
                 {HallX(b, d), HallRow(d)},
                 {HallX(b, e), HallRow(e)},
                 {HallX(a, e), HallRow(e)}},
                stones[(seed >> 16) % 3]);
      c.Line(HallX(a, d), HallRow(d), HallX(a, e), HallRow(e), 6);
    }
    c.Line(0, HallRow(d), 639, HallRow(d), 6);
  }
}

// Fluted pillars between the windows, lit from the left, under a dark vault;
// moss in tufts along the foot of the wall, thickest at the pillars.
void Pillars(Canvas& c, int foot, unsigned& seed) {
  for (int p = 0; p < 6; ++p) {
    const int cx = p * 128;
    const int flutes[] = {8, 9, 10, 11, 10, 9};
    for (int b = 0; b < 6; ++b) c.Box(cx - 20 + b * 7, 20, cx - 14 + b * 7, foot + 6, flutes[b]);
    c.Box(cx - 26, foot, cx + 26, foot + 8, 10);
    c.Box(cx - 26, 14, cx + 26, 22, 10);
  }
  c.TiledBox(0, 0, 639, 13, Mix(8, 0, 2));
  for (int x = 0; x < Screen::kWidth; x += 2) {
    seed = seed * 1103515245u + 12345u;
    const int tall = static_cast<int>((seed >> 16) % 9) + (x % 128 < 20 || x % 128 > 108 ? 10 : 0);
    const int colours[] = {2, 7, 12, 3};
    c.Box(x, foot + 6 - tall, x + 1, foot + 8, colours[(seed >> 24) % 4]);
  }
}

// Picture 4: the great hall at the maze's heart, seen from its door: tall
// windows of sky in the far wall between pillars, moss over the stones, and
// every kind of creature gathered on the flagstones, the farthest first.
void CreatureHall(Canvas& c, const SpriteSource& s) {
  const float wall = 4.0f;  // the far wall's depth
  const int foot = static_cast<int>(HallRow(wall));
  unsigned seed = 11;
  HallWall(c, foot);
  HallFloor(c, wall, seed);
  Pillars(c, foot, seed);
  const std::array<int, 16> green = ColoursFor(4, s, {0, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15});
  struct Guest {
    int image;
    float x, d, lift;
    bool mirrored;
  };
  const Guest guests[] = {
      {59, -2.2f, 3.6f, 0, false},   {59, 2.2f, 3.6f, 0, false},    {31, -1.35f, 3.3f, 0, false},
      {61, 0.0f, 3.3f, 0.8f, false}, {31, 1.35f, 3.3f, 0, true},    {1, -0.55f, 2.4f, 0, false},
      {3, 0.55f, 2.4f, 0, true},     {101, -1.25f, 1.7f, 0, false}, {73, 1.25f, 1.7f, 0, true},
  };
  for (const Guest& g : guests) {
    const int cell = std::max(1, static_cast<int>(std::lround(18.75f / g.d)));
    Figure(c, s, g.image, HallX(g.x, g.d), HallRow(g.d) - 300 * g.lift / g.d, cell, green,
           g.mirrored);
  }
}

// Picture 2, shown last: the great creature that waits beyond, close up,
// rising over the plain against a green sunrise; two small creatures at the
// corners show its size.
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
  // The plain below, its lines stopping short of the horizon, where they
  // would run together.
  c.Gradient(171, 399, {13, 12, 12});
  const Corridor k{320, 170, 2000, 150, 0};
  for (float z = 1; z < 4.2f; z *= 1.25f) c.Line(0, k.Y(k.h, z), 639, k.Y(k.h, z), 3);
  for (int i = -10; i <= 10; ++i) {
    const float x = static_cast<float>(i) * 200;
    c.Line(k.X(x, 0.375f), 399, k.X(x, 4), k.Y(k.h, 4), 3);
  }
  const std::array<int, 16> deep = ColoursFor(2, s, {1, 2, 3, 4, 8, 10, 12, 13, 14, 15});
  c.Sprite(s.images[101], 320 - 9 * 22 / 2, 410, 22, deep);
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
