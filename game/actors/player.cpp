// The player's controls and movement: each frame a knock-back push, or the
// current key (turn, step, side-step, fire), and after every step the
// pick-up test.
#include <cstdlib>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

constexpr int16_t kMargin = 20;  // the player keeps this far from walls

// Moves the player length units along heading, stopped at the walls of the
// cell the move starts in.
void MovePlayer(Game& g, int heading, float length) {
  const int16_t old_x = g.PlayerX;
  const int16_t old_y = g.PlayerY;
  g.StepAlong(g.PlayerX, g.PlayerY, length, heading);
  g.MoveWithWalls(old_x, old_y, g.PlayerX, g.PlayerY, kMargin);
}

}  // namespace

void Game::HandlePlayerKey() {
  // Both counters come down first, so n knock frames give n - 1 pushes.
  if (KnockCount > 0) --KnockCount;
  if (FireCooldown > 0) --FireCooldown;
  if (KnockCount > 0) {
    PaletteDirty = 1;
    FlashHit();
    MovePlayer(*this, KnockDir, KnockStep);
    DiscardKeys();
    return;
  }

  // Compared as a view, whose comparisons cannot throw: in the browser's
  // build a comparison that may throw is a call out to its script and back.
  const std::string_view key = LastKey;
  if (key == " ") {
    LastKey.clear();  // a remembered space does not fire again by itself
    FireWeapon();
  } else if (key == "6") {
    PlayerHeading = WrapHeading(PlayerHeading + TurnStep);
  } else if (key == "4") {
    PlayerHeading = WrapHeading(PlayerHeading - TurnStep);
  } else if (key == "8" || key == "2" || key == "3" || key == "1") {
    int heading = PlayerHeading;
    if (key == "3") heading = WrapHeading(heading + 90);
    if (key == "1") heading = WrapHeading(heading - 90);
    MovePlayer(*this, heading, key == "2" ? -MoveStep : MoveStep);
    CheckPickups();
  }
  // The buffer never runs ahead of the frames.
  DiscardKeys();
}

void Game::CheckPickups() {
  ItemSlots& items = ItemTable;
  for (int i = 1; i <= kItemSlots; ++i) {
    if (items.State[i] != kItemPresent) continue;
    if (std::abs(items.X[i] - PlayerX) / 16 != 0 || std::abs(items.Y[i] - PlayerY) / 16 != 0)
      continue;
    const int16_t code = items.Sprite[i];
    if (IsWeaponItem(code)) {
      if (WeaponOfItem(code) == PlayerWeapon) continue;
      items.Sprite[i] = WeaponItem(PlayerWeapon);  // the held one is dropped
      items.State[i] = kItemSwapDelay;
      PlayerWeapon = WeaponOfItem(code);
      PaletteDirty = 1;
      FlashBright();
      ItemPickupSound();
      ShowWeaponName();
    } else if (code == item::kMap) {
      if (HasMap != 0) continue;
      HasMap = 1;
      items.State[i] = kItemGone;
      PaletteDirty = 1;
      FlashBright();
      DrawFullMap();
    } else if (code == item::kHealth) {
      if (PlayerHp >= kFullHealth) continue;
      PlayerHp = I16(PlayerHp + kHeal > kFullHealth ? kFullHealth : PlayerHp + kHeal);
      items.State[i] = kItemGone;
      PaletteDirty = 1;
      FlashBright();
      HealthPickupSound();
      HealthBarRedraw = 2;
    } else if (code == item::kRadar) {
      if (HasRadar != 0) continue;
      items.State[i] = kItemGone;
      PaletteDirty = 1;
      FlashBright();
      ItemPickupSound();
      HasRadar = 1;
      DrawRadarFrame();
    } else if (code == item::kGoal) {
      FloorCleared = 1;  // the goal stays where it is
    }
  }
}

}  // namespace veld
