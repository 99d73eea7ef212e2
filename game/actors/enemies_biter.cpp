// The biter: turns towards the player whenever it runs into a wall
// (on every fourth step it turns back instead), bites on contact, and leaves
// a corpse that never gets up.
#include "game/actors/enemy_step.h"

namespace veld {
namespace {

enum BiterState : int16_t { kDying = 3, kDead = 4, kBiting = 5 };  // kDead: a corpse for good

// One image per facing, no walking frames.
int16_t BiterFacing(int relative) {
  using namespace sprite;
  constexpr int16_t kSpriteOfGroup[5] = {kBiterFront, kBiterRight, kBiterBack, kBiterLeft,
                                         kBiterFront};
  return kSpriteOfGroup[FacingGroup(relative)];
}

// Facing the player, give or take one of -90, -45, 0, 45, 90.
void TurnRoughlyToPlayer(EnemyStep& s, int bearing) {
  s.SetHeading(bearing + s.RandomSwing(5, 45));
}

int16_t Walk(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t wall = s.Move(s.kind.WalkSpeed);
  const int16_t contact = s.KeepOffPlayer();
  const BearingResult b = s.Bearing();
  if (wall) {
    if (s.StateEnds())
      s.TurnBack();
    else
      s.SetHeading(b.Absolute);
  }
  const int16_t sprite = BiterFacing(b.Relative);
  if (contact) {
    e.State = kBiting;
    e.Anim = -1;
  }
  return sprite;
}

// The new heading is drawn even for a biter that now dies.
int16_t BeHit(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = s.Hit();
  if (s.StateEnds()) {
    const BearingResult b = s.Bearing();
    e.State = e.Hp <= 0 ? I16(kDying) : I16(kWalking);
    TurnRoughlyToPlayer(s, b.Absolute);
  }
  return sprite;
}

int16_t Bite(EnemyStep& s) {
  Enemy& e = s.enemy;
  if (e.Anim == 0) s.Strike();
  const int16_t sprite = I16(s.kind.AttackSprite + e.Anim);
  if (s.StateEnds()) {
    const BearingResult b = s.Bearing();
    e.State = kWalking;
    TurnRoughlyToPlayer(s, b.Absolute);
  }
  return sprite;
}

}  // namespace

int16_t BiterStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return BeHit(s);
    case kDying: return s.Die(kDead);
    case kDead: return s.kind.Corpse;
    case kBiting: return Bite(s);
    default: return 0;
  }
}

}  // namespace veld
