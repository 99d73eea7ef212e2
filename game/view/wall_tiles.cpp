// The paint tiles: one-pixel checkerboards, two pattern rows of four
// colour-plane bytes. Tiles 0..7 mix the wall colour 13 with colour 0..7
// (ring d's walls use tile d); tile 8 is the floor, colours 8 and 6.
#include <cstdint>

#include "game/core/game.h"

namespace veld {
namespace {

std::string Tile(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t q0, uint8_t q1, uint8_t q2,
                 uint8_t q3) {
  return std::string{static_cast<char>(p0), static_cast<char>(p1), static_cast<char>(p2),
                     static_cast<char>(p3), static_cast<char>(q0), static_cast<char>(q1),
                     static_cast<char>(q2), static_cast<char>(q3)};
}

}  // namespace

void Game::BuildWallTiles() {
  for (int i = 0; i < 8; ++i) {
    auto even = [i](int bit) { return static_cast<uint8_t>((i >> bit) & 1 ? 0x55 : 0x00); };
    auto odd = [i](int bit) { return static_cast<uint8_t>((i >> bit) & 1 ? 0xAA : 0x00); };
    WallTiles[i] = Tile(
        static_cast<uint8_t>(0xAA | even(0)), even(1), static_cast<uint8_t>(0xAA | even(2)), 0xAA,
        static_cast<uint8_t>(0x55 | odd(0)), odd(1), static_cast<uint8_t>(0x55 | odd(2)), 0x55);
  }
  WallTiles[8] = Tile(0x00, 0x55, 0x55, 0xAA, 0x00, 0xAA, 0xAA, 0x55);
}

}  // namespace veld
