// The biter: turns towards the player whenever it runs into a wall
// (on every fourth step it turns back instead), bites on contact, and leaves
// a corpse that never gets up.
#include "game/actors/enemy_step.h"
#include "game/actors/tones.h"
#include "platform/platform.h"

namespace veld {
namespace {

enum BiterState : int16_t { kDying = 3, kDead = 4, kBiting = 5 };  // kDead: a corpse for good
// Its corpse never gets up, so its machine never meets the corpse states:
// kBiting may be kCorpse's number.
static_assert(StatesApart({kDying, kDead, kBiting}, kSharedStates));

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

// Played as a hit begins (EnemyStep::Hit).
void BiterHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(800, 0, -20, [&](int i) { music.PlayTone(10 * i + 838, kShortTone); });
  Sweep(4, 754, 50, [&](int i) { music.PlayTone(i + 58, kShortTone); });
}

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

}  // namespace

// The biter's row: turns to the player at walls and bites; its corpse stays down.
extern const EnemyKind kBiterKind = {
    .Lift = -3,
    .HpChoices = 0,
    .HpBase = 40,
    .WalkSpeed = 5,
    .KnockSpeed = 4,
    .DyingSpeed = 0,
    .LandsWhenDown = false,
    .AttackDamage = 8,
    .AttackKnock = 3,
    .Height = 32,
    .WalkSprite = sprite::kBiterFront,
    .HitSprite = sprite::kBiterStrike,
    .AttackSprite = sprite::kBiterStrike,
    .DyingSprite = sprite::kBiterDying,
    .Corpse = sprite::kBiterCorpse,
    .ShotSprite = 0,
    .ShotHeight = 0,
    .HitSound = BiterHitSound,
    .Step = BiterStep,
};

}  // namespace veld
