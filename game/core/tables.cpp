// The constant tables the start-up loads: items and enemy types per floor,
// the weapon names and the base palette.
#include <array>

#include "game/actors/enemy_kinds.h"
#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Floors 1..7, four entries each; population.cpp draws from them.
constexpr int16_t kItemCodes[kFloors][kFloorChoices] = {
    {item::kPlant, item::kPillar, item::kMachineCannon, item::kMap},
    {item::kPlant, item::kHuntingGun, item::kRadar, item::kMap},
    {item::kUrn, item::kPillar, item::kRocketLauncher, item::kMap},
    {item::kUrn, item::kMachineCannon, item::kRadar, item::kMap},
    {item::kHealth, item::kBrazier, item::kHuntingGun, item::kMap},
    {item::kHealth, item::kRocketLauncher, item::kBrazier, item::kMap},
    {item::kHealth, item::kHealth, item::kHealth, item::kMap},
};
constexpr int16_t kEnemyKinds[kFloors][kFloorChoices] = {
    {kBiter, kBiter, kBiter, kRammer},
    {kBiter, kBiter, kRammer, kRammer},
    {kCircler, kCircler, kShooter, kShooter},
    {kCircler, kShooter, kShooter, kShooter},
    {kShooter, kShooter, kTeleporter, kTeleporter},
    {kShooter, kTeleporter, kTeleporter, kTeleporter},
    {kCircler, kShooter, kTeleporter, kTeleporter},
};

// G, R, B as hexadecimal digits, palette index 0..15. Entry 13 is the wall
// colour, replaced before every floor.
constexpr const char* kBasePalette[kPaletteEntries] = {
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
    for (int j = 1; j <= kFloorChoices; ++j)
      ItemCodesByFloor[floor][j] = kItemCodes[floor - 1][j - 1];
  for (int floor = 1; floor <= kFloors; ++floor)
    for (int j = 1; j <= kFloorChoices; ++j)
      EnemyTypesByFloor[floor][j] = kEnemyKinds[floor - 1][j - 1];
}

// The three names are of equal width, so a new name covers the old one.
void Game::SetWeaponNames() {
  WeaponNames = {"", Texts[GameText::Shotgun], Texts[GameText::MachineGun],
                 Texts[GameText::RocketGun]};
}

void Game::SetBasePalette() {
  for (int i = 0; i < kPaletteEntries; ++i) {
    PaletteEntry& e = PaletteTable[i];
    e.G = HexDigit(kBasePalette[i][0]);
    e.R = HexDigit(kBasePalette[i][1]);
    e.B = HexDigit(kBasePalette[i][2]);
    platform.screen.SetPalette(i, e.Packed());
  }
}

}  // namespace veld
