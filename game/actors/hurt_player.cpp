// The one reaction to every hit on the player, from a creature's attack, an
// enemy shot or a rocket blast. Death is decided later, by the main loop.
#include "game/core/game.h"

namespace veld {

void Game::HurtPlayer(int damage, int knock_frames, int direction) {
  PlayerHp = static_cast<int16_t>(PlayerHp - damage);  // may go below 0
  KnockDir = static_cast<int16_t>(direction);
  KnockCount = static_cast<int16_t>(knock_frames);
  PaletteDirty = 1;
  FlashHit();
  PlayerHurtSound();
  HealthBarRedraw = 2;
}

}  // namespace veld
