// What a floor start and a continue after death both reset in the actor
// tables: every shot in flight, and the side on which the circling enemies
// go round the player.
#include "game/core/game.h"

namespace veld {

void Game::ResetActorsForContinue() {
  for (int s = 1; s <= kShotSlots; ++s) ShotTable.State[s] = kShotNone;
  for (int e = 1; e <= kEnemySlots; ++e) {
    EnemyTable.OrbitSign[e] = e % 2 == 1 ? int16_t{-1} : int16_t{1};
    EnemyTable.ShotState[e] = kShotNone;
  }
}

}  // namespace veld
