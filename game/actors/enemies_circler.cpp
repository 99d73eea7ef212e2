// The circler: runs at 45 degrees off the line to the player, so it
// circles in; heals while wounded, lunges at random or on contact, and flees
// when hit. On the final floor its corpse gets up again.
#include <cstdlib>

#include "game/actors/enemy_step.h"
#include "game/actors/tones.h"
#include "platform/platform.h"

namespace veld {
namespace {

enum CirclerState : int16_t { kLunging = 3, kDying = 4 };
static_assert(StatesApart({kLunging, kDying}, kSharedAndCorpseStates));

constexpr int16_t kHealedUpTo = 45;
constexpr int16_t kCirclesAbove = 25;  // at this Hp or less it wanders
constexpr int kReach = 25;             // of a lunge, on each axis

void Regenerate(Enemy& e) {
  if (e.Hp > 0 && e.Hp < kHealedUpTo && e.Anim % 2 != 0) ++e.Hp;
}

// Three steps in four, while strong enough, it circles; else it wanders.
void Steer(EnemyStep& s, int16_t wall, int bearing) {
  Enemy& e = s.enemy;
  if (e.Anim < 3 && e.Hp > kCirclesAbove) {
    if (wall) e.OrbitSign = I16(-e.OrbitSign);
    s.SetHeading(bearing - e.OrbitSign * 45);
  } else if (wall) {
    s.TurnBack();
  }
}

// The lunge is drawn on every walking step, touching the player or not, so
// contact does not change the draws that follow.
int16_t Walk(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t wall = s.Move(s.kind.WalkSpeed);
  const int16_t contact = s.KeepOffPlayer();
  const BearingResult b = s.Bearing();
  Regenerate(e);
  Steer(s, wall, b.Absolute);
  const int16_t sprite = FacingSprite(s.kind.WalkSprite, b.Relative, e.Anim);
  const bool random_lunge = s.Draw(16) == 1;
  if (contact || random_lunge) {
    e.State = kLunging;
    e.Anim = -1;
  }
  return sprite;
}

// The lunge only hurts a player still within reach when it ends.
int16_t Lunge(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = I16(s.kind.AttackSprite + e.Anim);
  if (s.StateEnds()) {
    e.State = kWalking;
    if (std::abs(s.game.PlayerX - e.X) < kReach && std::abs(s.game.PlayerY - e.Y) < kReach)
      s.Strike();
  }
  return sprite;
}

// Played as a hit begins (EnemyStep::Hit).
void CirclerHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 60, 2, [&](int i) { music.PlayTone(g.RandomBelow(800) + 38 + 20 * i, kShortTone); });
  Sweep(190, 80, -2, [&](int i) { music.PlayTone(g.RandomBelow(1000) + 38 + 10 * i, kShortTone); });
}

int16_t CirclerStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return s.HitAndTurnAway(kDying, 5, 30);  // it flees
    case kLunging: return Lunge(s);
    case kDying: return s.Die(kCorpse);
    default: return s.LieOrRevive();
  }
}

}  // namespace

// The circler's row: circles in, heals, lunges, flees when hit.
extern const EnemyKind kCirclerKind = {
    .Lift = -1,
    .HpChoices = 30,
    .HpBase = 8,
    .WalkSpeed = 9,
    .KnockSpeed = 7,
    .DyingSpeed = 5,
    .LandsWhenDown = false,
    .AttackDamage = 16,
    .AttackKnock = 2,
    .Height = 26,
    .WalkSprite = sprite::kCirclerWalk,
    .HitSprite = sprite::kCirclerHit,
    .AttackSprite = sprite::kCirclerLunge,
    .DyingSprite = sprite::kCirclerDying,
    .Corpse = sprite::kCirclerCorpse,
    .ShotSprite = 0,
    .ShotHeight = 0,
    .HitSound = CirclerHitSound,
    .Step = CirclerStep,
};

}  // namespace veld
