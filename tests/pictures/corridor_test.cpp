// The corridor the ending's pictures are drawn with: a side passage shows
// only through its own gap, never over the nearer wall.
#include "tools/pictures/corridor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/screen.h"

namespace veld::pictures {
namespace {

// One plain colour a surface, so every pixel tells what it shows.
constexpr int kWall = 1, kFloor = 2, kRoof = 3, kSideFace = 4, kSideFloor = 5, kSeam = 6;

int ColourOf(Surface surface) {
  switch (surface) {
    case Surface::kLeftWall:
    case Surface::kRightWall: return kWall;
    case Surface::kFloor: return kFloor;
    case Surface::kRoof: return kRoof;
    case Surface::kSideFace: return kSideFace;
    case Surface::kSideFloor: return kSideFloor;
  }
  return 0;
}

TEST(PictureCorridor, ASidePassageShowsOnlyThroughItsGap) {
  struct Case {
    const char* what;
    SidePassage passage;
    bool roofed;
  };
  const Case cases[] = {
      {"left, open to the sky", {-1, 2.2f, 3.2f}, false},
      {"right, open to the sky", {1, 1.5f, 2.0f}, false},
      {"left, under a roof", {-1, 0.62f, 0.76f}, true},
      {"right, near and wide", {1, 0.4f, 1.2f}, true},
  };
  const Corridor k{300, 205, 130, 60, 40};
  const CorridorLook look{[](Surface s, float) { return Mix(ColourOf(s), ColourOf(s), 0); },
                          [](float) { return kSeam; }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    Canvas canvas(screen);
    DrawCorridor(canvas, k, look, 0.25f, 9, {c.passage}, c.roofed);
    const float wall = c.passage.side * k.w;
    const float near_edge = k.X(wall, c.passage.z1), far_edge = k.X(wall, c.passage.z2);
    const float lo = std::min(near_edge, far_edge) - 1, hi = std::max(near_edge, far_edge) + 1;
    int outside = 0;
    for (int y = 0; y < Screen::kHeight; ++y)
      for (int x = 0; x < Screen::kWidth; ++x) {
        const int p = screen.Pixel(0, x, y);
        if ((p == kSideFace || p == kSideFloor) &&
            (static_cast<float>(x) < lo || static_cast<float>(x) > hi))
          ++outside;
      }
    EXPECT_EQ(outside, 0) << "pixels of the passage outside x " << lo << ".." << hi;
    // The gap shows the passage's far face, the wall before it the wall,
    // each sampled between two courses of stone.
    const auto mid = static_cast<int>((near_edge + far_edge) / 2);
    EXPECT_EQ(screen.Pixel(0, mid, static_cast<int>(k.Y(5, c.passage.z2))), kSideFace);
    const auto on_wall = static_cast<int>(near_edge + c.passage.side * 4);
    if (on_wall >= 0 && on_wall < Screen::kWidth) {
      EXPECT_EQ(screen.Pixel(0, on_wall, static_cast<int>(k.Y(5, c.passage.z1))), kWall);
    }
    // Below the face, the wedge of the passage's floor.
    const float foot_near = k.Y(k.h, c.passage.z1), foot_far = k.Y(k.h, c.passage.z2);
    EXPECT_EQ(screen.Pixel(0, static_cast<int>(near_edge + (far_edge - near_edge) / 4),
                           static_cast<int>(foot_far + (foot_near - foot_far) / 4)),
              kSideFloor);
  }
}

}  // namespace
}  // namespace veld::pictures
