// The combat and pick-up sounds, each enemy kind's hit sound among them: sweeps of short beeper
// tones queued one after another. A random part is drawn for a tone only where its formula has one,
// at the moment the tone is played, so the order of draws on the one generator stays that of the
// tones.
#include "game/actors/enemy_kinds.h"
#include "game/core/game.h"
#include "platform/platform.h"

namespace veld {
namespace {

constexpr float kShort = 0.05f;  // the length of almost every tone

// Calls tone(i) for i = from, from + step, ... while i does not pass to.
template <typename Tone>
void Sweep(int from, int to, int step, Tone tone) {
  if (step > 0) {
    for (int i = from; i <= to; i += step) tone(i);
  } else {
    for (int i = from; i >= to; i += step) tone(i);
  }
}

}  // namespace

void Game::EnemyHitSound(int type) {
  if (IsEnemyType(type)) KindOf(type).HitSound(*this);
}

void RammerHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 592, 16, [&](int i) { music.PlayTone(10 * i + 58, kShort); });
  Sweep(800, 16, -16, [&](int i) { music.PlayTone(i + 838, kShort); });
}

void BiterHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(800, 0, -20, [&](int i) { music.PlayTone(10 * i + 838, kShort); });
  Sweep(4, 754, 50, [&](int i) { music.PlayTone(i + 58, kShort); });
}

void CirclerHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 60, 2, [&](int i) { music.PlayTone(g.RandomBelow(800) + 38 + 20 * i, kShort); });
  Sweep(190, 80, -2, [&](int i) { music.PlayTone(g.RandomBelow(1000) + 38 + 10 * i, kShort); });
}

void ShooterHitSound(Game& g) {
  Music& music = g.platform.music;
  for (int k = 0; k <= 2; ++k)
    Sweep(0, 200, 40, [&](int j) {
      music.PlayTone(g.RandomBelow(800) + 38 + j + 20 * k, kShort + 0.02f * static_cast<float>(k));
    });
}

void TeleporterHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 9, 1, [&](int i) {
    music.PlayTone(g.RandomBelow(300) + 38 + 18 * i, 0.146f - 0.008f * static_cast<float>(i));
  });
  Sweep(0, 6, 1, [&](int i) { music.PlayTone(g.RandomBelow(400) + 880 - 60 * i, 0.069f); });
}

void Game::HitRattle(int anim) {
  for (int n = 0; n < 2; ++n)
    platform.music.PlayTone(RandomBelow(600) + 38, kShort + 0.02f * static_cast<float>(anim));
}

void Game::DeathRattle(int anim) {
  for (int n = 0; n < 3; ++n)
    platform.music.PlayTone(RandomBelow(200) + 38, kShort + 0.01f * static_cast<float>(anim));
}

void Game::PlayerHurtSound() {
  Sweep(0, 18, 1, [this](int i) {
    platform.music.PlayTone(RandomBelow(1000) + 1138 - 60 * i,
                            kShort + 0.005f * static_cast<float>(i));
  });
}

void Game::FireSound(int weapon) {
  Music& music = platform.music;
  switch (weapon) {
    case 1:
      Sweep(0, 60, 3, [&](int i) { music.PlayTone(10 * i + 300, kShort); });
      Sweep(0, 400, 8, [&](int i) { music.PlayTone(20 * i + 100, kShort); });
      break;
    case 2:
      Sweep(0, 30, 2, [&](int i) { music.PlayTone(RandomBelow(800) + 238 + 5 * i, kShort); });
      break;
    case 3:
      Sweep(300, 0, -4, [&](int i) { music.PlayTone(RandomBelow(800) + 2238 + 4 * i, kShort); });
      break;
    default: break;
  }
}

void Game::BlastSound() {
  Music& music = platform.music;
  Sweep(300, 0, -4, [&](int i) { music.PlayTone(RandomBelow(2000) + 38 + 6 * i, kShort); });
  Sweep(0, 130, 1, [&](int i) { music.PlayTone(RandomBelow(10 * i + 800) + 38, kShort); });
}

void Game::HealthPickupSound() {
  Music& music = platform.music;
  Sweep(0, 120, 3, [&](int v) { music.PlayTone(v * 10 + 300, kShort); });
  Sweep(60, 180, 3, [&](int v) { music.PlayTone(v * 10 + 300, kShort); });
}

// Three bursts of noise, high, middle and low.
void Game::ItemPickupSound() {
  for (int base : {3000, 1000, 0})
    for (int n = 0; n < 21; ++n) platform.music.PlayTone(38 + RandomBelow(800) + base, kShort);
}

}  // namespace veld
