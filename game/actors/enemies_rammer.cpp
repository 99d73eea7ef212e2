// The rammer: wanders, turns back at walls, and when it touches the
// player it bounces off, stands for four steps and hurts on the first.
#include "game/actors/enemy_step.h"
#include "game/actors/tones.h"
#include "platform/platform.h"

namespace veld {
namespace {

enum RammerState : int16_t { kDying = 3, kRamming = 4 };
static_assert(StatesApart({kDying, kRamming}, kSharedStates));  // it leaves no corpse

int16_t Walk(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t wall = s.Move(s.kind.WalkSpeed);
  const int16_t contact = s.KeepOffPlayer();
  if (wall) s.TurnBack();
  const int16_t sprite = I16(s.kind.WalkSprite + e.Anim);
  if (contact) {
    e.State = kRamming;
    e.Anim = -1;
    s.SetHeading(s.Bearing().Absolute + 180);  // walks away once the ram is over
  }
  return sprite;
}

// The hit keeps the heading the shot gave it.
int16_t BeHit(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = s.Hit();
  if (s.StateEnds()) e.State = e.Hp > 0 ? I16(kWalking) : I16(kDying);
  return sprite;
}

int16_t Ram(EnemyStep& s) {
  Enemy& e = s.enemy;
  if (e.Anim == 0) s.Strike();
  const int16_t sprite = I16(s.kind.AttackSprite + e.Anim);
  if (s.StateEnds()) e.State = kWalking;
  return sprite;
}

// Played as a hit begins (EnemyStep::Hit).
void RammerHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 592, 16, [&](int i) { music.PlayTone(10 * i + 58, kShortTone); });
  Sweep(800, 16, -16, [&](int i) { music.PlayTone(i + 838, kShortTone); });
}

int16_t RammerStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return BeHit(s);
    case kDying: return s.Die(kEmpty);  // no corpse
    case kRamming: return Ram(s);
    default: return 0;
  }
}

}  // namespace

// The rammer's row: floats, wanders, rams and bounces off; leaves no corpse.
extern const EnemyKind kRammerKind = {
    .Lift = 12,
    .HpChoices = 0,
    .HpBase = 30,
    .WalkSpeed = 8,
    .KnockSpeed = 12,
    .DyingSpeed = 15,
    .LandsWhenDown = false,
    .AttackDamage = 25,
    .AttackKnock = 8,
    .Height = 26,
    .WalkSprite = sprite::kRammerMove,
    .HitSprite = sprite::kRammerStrike,
    .AttackSprite = sprite::kRammerStrike,
    .DyingSprite = sprite::kRammerDying,
    .Corpse = 0,
    .ShotSprite = 0,
    .ShotHeight = 0,
    .HitSound = RammerHitSound,
    .Step = RammerStep,
};

}  // namespace veld
