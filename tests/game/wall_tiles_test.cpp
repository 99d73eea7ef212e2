// The paint tiles: their bytes, and the checkerboard they give on screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

// Colour of screen pixel (x, y) under a tile pattern: byte k of the row's
// group is bit k of the colour, the leftmost pixel in the top bit.
int TileColour(const std::string& tile, int x, int y) {
  size_t row = static_cast<size_t>(y % 2) * 4;
  int colour = 0;
  for (int k = 0; k < 4; ++k)
    if (static_cast<uint8_t>(tile[row + k]) & (0x80 >> (x % 8))) colour |= 1 << k;
  return colour;
}

TEST(WallTiles, BytesAndCheckerboardColours) {
  struct Case {
    uint8_t bytes[8];
    int even, odd;  // colours where x + y is even / odd
  } cases[kWallTiles] = {
      {{0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0x55, 0x55}, 13, 0},
      {{0xFF, 0x00, 0xAA, 0xAA, 0xFF, 0x00, 0x55, 0x55}, 13, 1},
      {{0xAA, 0x55, 0xAA, 0xAA, 0x55, 0xAA, 0x55, 0x55}, 13, 2},
      {{0xFF, 0x55, 0xAA, 0xAA, 0xFF, 0xAA, 0x55, 0x55}, 13, 3},
      {{0xAA, 0x00, 0xFF, 0xAA, 0x55, 0x00, 0xFF, 0x55}, 13, 4},
      {{0xFF, 0x00, 0xFF, 0xAA, 0xFF, 0x00, 0xFF, 0x55}, 13, 5},
      {{0xAA, 0x55, 0xFF, 0xAA, 0x55, 0xAA, 0xFF, 0x55}, 13, 6},
      {{0xFF, 0x55, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0x55}, 13, 7},
      {{0x00, 0x55, 0x55, 0xAA, 0x00, 0xAA, 0xAA, 0x55}, 8, 6},
  };
  test::GameRig rig;
  Game& g = *rig.game;
  g.BuildWallTiles();
  for (int i = 0; i < kWallTiles; ++i) {
    SCOPED_TRACE(i);
    const std::string expected(reinterpret_cast<const char*>(cases[i].bytes), 8);
    EXPECT_EQ(g.WallTiles[i], expected);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(TileColour(g.WallTiles[i], x, y), (x + y) % 2 ? cases[i].odd : cases[i].even)
            << x << "," << y;
  }
}

}  // namespace
}  // namespace veld
