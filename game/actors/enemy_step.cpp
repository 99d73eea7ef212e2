// The pieces every enemy's step is made of: moving, turning, striking,
// firing, and the hit, dying and corpse states they share.
#include "game/actors/enemy_step.h"

namespace veld {
namespace {

constexpr int16_t kEnemyMargin = 15;  // how near an enemy comes to a wall
constexpr int16_t kPersonalSpace = 14;
constexpr float kMuzzle = 8;  // a shot starts this far ahead
constexpr int16_t kShotLift = 5;
constexpr int kFinalFloor = kFloors;  // where corpses get up again

}  // namespace

int16_t EnemyStep::Move(int speed) {
  const int16_t old_x = enemy.X;
  const int16_t old_y = enemy.Y;
  game.StepAlong(enemy.X, enemy.Y, static_cast<float>(speed), enemy.Heading);
  return game.MoveWithWalls(old_x, old_y, enemy.X, enemy.Y, kEnemyMargin);
}

int16_t EnemyStep::KeepOffPlayer() { return game.KeepDistance(enemy.X, enemy.Y, kPersonalSpace); }

BearingResult EnemyStep::Bearing() const {
  return Game::BearingTo(enemy.X, enemy.Y, enemy.Heading, game.PlayerX, game.PlayerY);
}

int EnemyStep::RandomSwing(int choices, int step) {
  return Draw(choices) * step - choices / 2 * step;
}

void EnemyStep::TurnBack() { SetHeading(enemy.Heading + 180 + RandomSwing(13, 15)); }

void EnemyStep::Strike() {
  game.HurtPlayer(kind.AttackDamage, kind.AttackKnock, Bearing().Absolute);
}

void EnemyStep::Fire(int shot_heading) {
  enemy.ShotX = enemy.X;
  enemy.ShotY = enemy.Y;
  game.StepAlong(enemy.ShotX, enemy.ShotY, kMuzzle, enemy.Heading);
  enemy.ShotLift = kShotLift;
  enemy.ShotHeading = WrapHeading(shot_heading);
  enemy.ShotState = kShotFlying;
}

// The shot that hit turned Heading its way, so the move throws the enemy
// back. The hit sound plays once, the rattle on every step.
int16_t EnemyStep::Hit() {
  if (kind.LandsWhenDown) enemy.Lift = 0;
  if (enemy.Anim == 0) game.EnemyHitSound(enemy.Type);
  Move(kind.KnockSpeed);
  game.HitRattle(enemy.Anim);
  return I16(kind.HitSprite + enemy.Anim);
}

int16_t EnemyStep::HitAndTurnAway(int16_t dying, int choices, int step) {
  const int16_t sprite = Hit();
  if (StateEnds()) {
    enemy.State = enemy.Hp <= 0 ? dying : I16(kWalking);
    SetHeading(Bearing().Absolute + 180 + RandomSwing(choices, step));
  }
  return sprite;
}

// An enemy that dies standing still makes no move at all, so it is not
// pushed to a wall's margin either.
int16_t EnemyStep::Die(int16_t after) {
  if (kind.LandsWhenDown) enemy.Lift = 0;
  if (kind.DyingSpeed != 0) Move(kind.DyingSpeed);
  const int16_t sprite = I16(kind.DyingSprite + enemy.Anim);
  game.DeathRattle(enemy.Anim);
  if (StateEnds()) enemy.State = after;
  return sprite;
}

// Three rounds of four steps as a corpse, then the dying and the hit frames
// backwards; only the final floor gets past the first round.
int16_t EnemyStep::LieOrRevive() {
  auto backwards = [this](int first) { return I16(first + 3 - enemy.Anim); };
  switch (enemy.State) {
    case kCorpse:
    case kCorpse + 1:
    case kLastCorpse:
      if (kind.LandsWhenDown) enemy.Lift = 0;
      if (game.Floor == kFinalFloor && StateEnds()) ++enemy.State;
      return kind.Corpse;
    case kRevivingDying:
      if (StateEnds()) enemy.State = kRevivingHit;
      return backwards(kind.DyingSprite);
    case kRevivingHit: {
      const int16_t sprite = backwards(kind.HitSprite);
      if (StateEnds()) {
        enemy.State = kWalking;
        enemy.Hp = DrawHp(game, kind);
      }
      return sprite;
    }
    default: return kind.Corpse;
  }
}

}  // namespace veld
