// The constant tables the start-up loads: items and enemy types per floor,
// the weapon names and the base palette.
#include <array>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace veld {
namespace {

// Floors 1..7, four entries each.
constexpr int16_t kItemCodes[kFloors][4] = {
    {30, 60, 86, 88}, {30, 85, 135, 88}, {29, 60, 87, 88}, {29, 86, 135, 88},
    {89, 59, 85, 88}, {89, 87, 59, 88},  {89, 89, 89, 88},
};
constexpr int16_t kEnemyTypes[kFloors][4] = {
    {2, 2, 2, 1}, {2, 2, 1, 1}, {3, 3, 4, 4}, {3, 4, 4, 4},
    {4, 4, 5, 5}, {4, 5, 5, 5}, {3, 4, 5, 5},
};

// G, R, B as hexadecimal digits, palette index 0..15. Entry 13 is the wall
// colour, replaced before every floor.
constexpr const char* kBasePalette[16] = {
    "000", "322", "544", "766", "988", "BAA", "DCC", "FEE",
    "C64", "A42", "E8A", "C68", "C00", "000", "FF8", "F44",
};

int16_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return I16(c - '0');
  if (c >= 'A' && c <= 'F') return I16(c - 'A' + 10);
  return 0;
}

}  // namespace

void Game::LoadFloorTables() {
  for (int floor = 1; floor <= kFloors; ++floor)
    for (int j = 1; j <= 4; ++j) ItemCodesByFloor[floor][j] = kItemCodes[floor - 1][j - 1];
  for (int floor = 1; floor <= kFloors; ++floor)
    for (int j = 1; j <= 4; ++j) EnemyTypesByFloor[floor][j] = kEnemyTypes[floor - 1][j - 1];
}

// The three names are of equal width, so a new name covers the old one.
void Game::SetWeaponNames() {
  static const std::array<std::string, 4> kNames = {"", Sjis("猟銃砲"), Sjis("機関砲"),
                                                    Sjis("ﾛｹｯﾄ砲")};
  WeaponNames = kNames;
}

void Game::SetBasePalette() {
  for (int i = 0; i < 16; ++i) {
    PaletteEntry& e = PaletteTable[i];
    e.G = HexDigit(kBasePalette[i][0]);
    e.R = HexDigit(kBasePalette[i][1]);
    e.B = HexDigit(kBasePalette[i][2]);
    platform.screen.SetPalette(i, e.Packed());
  }
}

}  // namespace veld
