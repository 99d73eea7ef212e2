// The shooter: spirals slowly while healthy and circles the player at
// 60 degrees off the line once wounded; every fourth step, if its own shot
// is free, it stops and fires an aimed shot.
#include "game/actors/enemy_step.h"

namespace veld {
namespace {

enum ShooterState : int16_t { kFiring = 3, kDying = 4 };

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

}  // namespace

int16_t ShooterStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return s.HitAndTurnAway(kDying, 7, 20);
    case kFiring: return Shoot(s);
    case kDying: return s.Die(kCorpse);
    default: return s.LieOrRevive();
  }
}

}  // namespace veld
