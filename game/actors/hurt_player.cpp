// The one reaction to every hit on the player, from an enemy's attack, an
// enemy shot or a rocket blast. Death is decided later, by the main loop.
#include "game/core/arith.h"
#include "game/core/game.h"

namespace veld {

void Game::HurtPlayer(int damage, int knock_frames, int direction) {
  PlayerHp = I16(PlayerHp - damage);  // may go below 0
  KnockDir = I16(direction);
  KnockCount = I16(knock_frames);
  PaletteDirty = 1;
  FlashHit();
  PlayerHurtSound();
  HealthBarRedraw = 2;
}

}  // namespace veld
