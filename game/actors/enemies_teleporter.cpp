// The teleporter, a teleporting shooter: bobs as it walks; every fourth step it
// either vanishes (one time in six) and reappears near the player, or, if
// its own shot is free, turns to the player and fires a spread shot.
#include "game/actors/enemy_step.h"
#include "game/actors/tones.h"
#include "game/maze/maze_geometry.h"
#include "platform/platform.h"

namespace veld {
namespace {

enum TeleporterState : int16_t {
  kFiring = 3,
  kDying = 4,
  kVanishing = 10,
  kAppearing = 11,
};
static_assert(StatesApart({kFiring, kDying, kVanishing, kAppearing}, kSharedAndCorpseStates));

constexpr int kJumpReach = 3;  // cells from the player's, on each axis

// 0, 2, 2, 6 over the four steps.
int16_t BobLift(int anim) { return I16(anim == 2 ? 2 : 2 * anim); }

// The vanish is drawn before the shot is looked at, so a busy shot does not
// change the draws.
int16_t Walk(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t wall = s.Move(s.kind.WalkSpeed);
  s.KeepOffPlayer();
  const BearingResult b = s.Bearing();
  if (wall) s.TurnBack();
  if (s.StateEnds()) {
    const bool vanish = s.Draw(6) == 5;
    if (vanish) {
      e.State = kVanishing;
    } else if (e.ShotState == kShotNone) {
      e.State = kFiring;
      e.Anim = 0;  // the firing frames are 1, 2, 3
      s.SetHeading(b.Absolute);
    }
  }
  const int16_t sprite = FacingSprite(s.kind.WalkSprite, b.Relative, e.Anim);
  e.Lift = BobLift(e.Anim);
  return sprite;
}

// Spread around the heading it turned to when it stopped.
int16_t Shoot(EnemyStep& s) {
  Enemy& e = s.enemy;
  e.Lift = 0;
  const int16_t sprite = I16(s.kind.AttackSprite + e.Anim);
  if (s.StateEnds()) {
    e.State = kWalking;
    s.Fire(e.Heading + s.RandomSwing(7, 4));
  }
  return sprite;
}

// A cell up to three cells from the player's on each axis, inside the maze,
// whose two offsets do not add up to 0: the player's own cell and the
// diagonal through it are refused.
CellXY CellNearPlayer(EnemyStep& s) {
  const int px = CellOf(s.game.PlayerX);
  const int py = CellOf(s.game.PlayerY);
  for (;;) {
    const int ox = s.Draw(2 * kJumpReach + 1) - kJumpReach;
    const int oy = s.Draw(2 * kJumpReach + 1) - kJumpReach;
    if (ox + oy == 0) continue;
    const int cx = px + ox;
    const int cy = py + oy;
    if (!IsCell(cx) || !IsCell(cy)) continue;
    return {I16(cx), I16(cy)};
  }
}

// A random point of the cell, then a new heading.
void Jump(EnemyStep& s) {
  Enemy& e = s.enemy;
  const PointXY at = RandomPointIn(CellNearPlayer(s), [&s](int n) { return s.Draw(n); });
  e.X = at.X;
  e.Y = at.Y;
  e.Heading = I16(s.Draw(24) * 15);
}

int16_t Vanish(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = I16(sprite::kTeleporterVanish + e.Anim);
  if (s.StateEnds()) {
    e.State = kAppearing;
    Jump(s);
  }
  return sprite;
}

int16_t Appear(EnemyStep& s) {
  Enemy& e = s.enemy;
  const int16_t sprite = I16(sprite::kTeleporterVanish + 3 - e.Anim);  // vanishing backwards
  if (s.StateEnds()) {
    e.State = kWalking;
    e.Lift = 0;
  }
  return sprite;
}

// Played as a hit begins (EnemyStep::Hit).
void TeleporterHitSound(Game& g) {
  Music& music = g.platform.music;
  Sweep(0, 9, 1, [&](int i) {
    music.PlayTone(g.RandomBelow(300) + 38 + 18 * i, 0.146f - 0.008f * static_cast<float>(i));
  });
  Sweep(0, 6, 1, [&](int i) { music.PlayTone(g.RandomBelow(400) + 880 - 60 * i, 0.069f); });
}

int16_t TeleporterStep(EnemyStep& s) {
  switch (s.enemy.State) {
    case kWalking: return Walk(s);
    case kHit: return s.HitAndTurnAway(kDying, 7, 20);
    case kFiring: return Shoot(s);
    case kDying: return s.Die(kCorpse);
    case kVanishing: return Vanish(s);
    case kAppearing: return Appear(s);
    default: return s.LieOrRevive();
  }
}

}  // namespace

// The teleporter's row: bobs, fires spread shots, vanishes and appears near the player.
extern const EnemyKind kTeleporterKind = {
    .Lift = 0,
    .HpChoices = 10,
    .HpBase = 50,
    .WalkSpeed = 6,
    .KnockSpeed = 10,
    .DyingSpeed = 10,
    .LandsWhenDown = true,
    .AttackDamage = 0,
    .AttackKnock = 0,
    .Height = 36,
    .WalkSprite = sprite::kTeleporterWalk,
    .HitSprite = sprite::kTeleporterHit,
    .AttackSprite = sprite::kTeleporterFire,
    .DyingSprite = sprite::kTeleporterDying,
    .Corpse = sprite::kTeleporterCorpse,
    .ShotSprite = sprite::kTeleporterShot,
    .ShotHeight = 25,
    .HitSound = TeleporterHitSound,
    .Step = TeleporterStep,
};

}  // namespace veld
