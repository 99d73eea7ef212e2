// The combat and pick-up sounds; each enemy kind's own hit sound is in its
// enemies_<kind>.cpp. Every one is built of tones.h's sweeps.
#include "game/actors/enemy_kinds.h"
#include "game/actors/tones.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {

// A type that fails the check stays silent and never reaches the kind lookup.
void Game::EnemyHitSound(int type) {
  if (IsEnemyType(type)) KindOf(type).HitSound(*this);
}

// Each tone takes a draw from the generator that also stocks floors, so changing the count shifts
// later random results. A higher anim lengthens the tones: 0.05 at 0, 0.11 at 3.
void Game::HitRattle(int anim) {
  for (int n = 0; n < 2; ++n)
    platform.music.PlayTone(RandomBelow(600) + 38, kShortTone + 0.02f * static_cast<float>(anim));
}

void Game::DeathRattle(int anim) {
  for (int n = 0; n < 3; ++n)
    platform.music.PlayTone(RandomBelow(200) + 38, kShortTone + 0.01f * static_cast<float>(anim));
}

void Game::PlayerHurtSound() {
  Sweep(0, 18, 1, [this](int i) {
    // The base falls from 1138 to 58 at i = 18; one more step would make it -2.
    platform.music.PlayTone(RandomBelow(1000) + 1138 - 60 * i,
                            kShortTone + 0.005f * static_cast<float>(i));
  });
}

void Game::FireSound(int weapon) {
  Music& music = platform.music;
  switch (weapon) {
    case 1:
      Sweep(0, 60, 3, [&](int i) { music.PlayTone(10 * i + 300, kShortTone); });
      // Restarts low, at 100, and climbs to 8100 in 51 tones.
      Sweep(0, 400, 8, [&](int i) { music.PlayTone(20 * i + 100, kShortTone); });
      break;
    case 2:
      Sweep(0, 30, 2, [&](int i) { music.PlayTone(RandomBelow(800) + 238 + 5 * i, kShortTone); });
      break;
    case 3:
      // The negative step makes the noise fall, its base going from 3438 to 2238.
      Sweep(300, 0, -4,
            [&](int i) { music.PlayTone(RandomBelow(800) + 2238 + 4 * i, kShortTone); });
      break;
    default: break;
  }
}

void Game::BlastSound() {
  Music& music = platform.music;
  Sweep(300, 0, -4, [&](int i) { music.PlayTone(RandomBelow(2000) + 38 + 6 * i, kShortTone); });
  // Here the random range widens instead, from 800 to 2100, above a fixed 38.
  Sweep(0, 130, 1, [&](int i) { music.PlayTone(RandomBelow(10 * i + 800) + 38, kShortTone); });
}

void Game::HealthPickupSound() {
  Music& music = platform.music;
  Sweep(0, 120, 3, [&](int v) { music.PlayTone(v * 10 + 300, kShortTone); });
  // Starts at 900, below the 1500 just reached, and ends at 2100.
  Sweep(60, 180, 3, [&](int v) { music.PlayTone(v * 10 + 300, kShortTone); });
}

// Three bursts of noise, high, middle and low.
void Game::ItemPickupSound() {
  for (int base : {3000, 1000, 0})
    for (int n = 0; n < 21; ++n) platform.music.PlayTone(38 + RandomBelow(800) + base, kShortTone);
}

}  // namespace veld
