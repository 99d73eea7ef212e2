// The shooter: spirals slowly while healthy and circles the player at
// 60 degrees off the line once wounded; every fourth step, if its own shot
// is free, it stops and fires an aimed shot.
#include "game/actors/enemy_step.h"
#include "game/actors/tones.h"
#include "platform/platform.h"

namespace veld {
namespace {

enum ShooterState : int16_t { kFiring = 3, kDying = 4 };
static_assert(StatesApart({kFiring, kDying}, kSharedAndCorpseStates));

constexpr int16_t kWoundedBelow = 42;

void FlipOrbit(Enemy& e) { e.OrbitSign = I16(-e.OrbitSign); }

void Steer(EnemyStep& s, int16_t wall, int bearing) {
  Enemy& e = s.enemy;
  if (e.Hp < kWoundedBelow) {
    if (wall) FlipOrbit(e);
    s.SetHeading(bearing - e.OrbitSign * 60);
    return;
  }
  s.SetHeading(e.Heading + e.OrbitSign * 5);
  if (wall) {
    FlipOrbit(e);
    s.SetHeading(e.Heading + 180 + s.RandomSwing(11, 15));
  }
}

// Contact only pushes it off the player.
int16_t Walk(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t wall = s.Move(s.kind.WalkSpeed);
  s.KeepOffPlayer();
  const BearingResult b = s.Bearing();
  Steer(s, wall, b.Absolute);
  if (s.StateEnds() && e.ShotState == kShotNone) e.State = kFiring;
  return FacingSprite(s.kind.WalkSprite, b.Relative, e.Anim);
}

// Aimed where the player stands when the shot leaves.
int16_t Shoot(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = I16(s.kind.AttackSprite + e.Anim);
  if (s.StateEnds()) {
    e.State = kWalking;
    s.Fire(s.Bearing().Absolute);
  }
  return sprite;
}

// Played as a hit begins (EnemyStep::Hit).
void ShooterHitSound(Game& g) {
  Music& music = g.platform.music;
  for (int k = 0; k <= 2; ++k)
    Sweep(0, 200, 40, [&](int j) {
      music.PlayTone(g.RandomBelow(800) + 38 + j + 20 * k,
                     kShortTone + 0.02f * static_cast<float>(k));
    });
}

int16_t ShooterStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return s.HitAndTurnAway(kDying, 7, 20);
    case kFiring: return Shoot(s);
    case kDying: return s.Die(kCorpse);
    default: return s.LieOrRevive();
  }
}

}  // namespace

// The shooter's row: spirals, circles once wounded, fires aimed shots.
extern const EnemyKind kShooterKind = {
    .Lift = 0,
    .HpChoices = 20,
    .HpBase = 36,
    .WalkSpeed = 7,
    .KnockSpeed = 11,
    .DyingSpeed = 6,
    .LandsWhenDown = false,
    .AttackDamage = 0,
    .AttackKnock = 0,
    .Height = 30,
    .WalkSprite = sprite::kShooterWalk,
    .HitSprite = sprite::kShooterHit,
    .AttackSprite = sprite::kShooterFire,
    .DyingSprite = sprite::kShooterDying,
    .Corpse = sprite::kShooterCorpse,
    .ShotSprite = sprite::kEnemyShot,
    .ShotHeight = 18,
    .HitSound = ShooterHitSound,
    .Step = ShooterStep,
};

}  // namespace veld
