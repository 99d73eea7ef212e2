// The pieces every creature's step is made of: moving, turning, striking,
// firing, and the hit, dying and corpse states they share.
#include "game/actors/enemy_step.h"

namespace veld {
namespace {

constexpr int16_t kEnemyMargin = 15;  // how near a creature comes to a wall
constexpr int16_t kPersonalSpace = 14;
constexpr float kMuzzle = 8;  // a shot starts this far ahead
constexpr int16_t kShotLift = 5;
constexpr int kFinalFloor = 7;  // where corpses get up again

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

void EnemyStep::Strike(int damage, int knock_frames) {
  game.HurtPlayer(damage, knock_frames, Bearing().Absolute);
}

void EnemyStep::Fire(int shot_heading) {
  enemy.ShotX = enemy.X;
  enemy.ShotY = enemy.Y;
  game.StepAlong(enemy.ShotX, enemy.ShotY, kMuzzle, enemy.Heading);
  enemy.ShotLift = kShotLift;
  enemy.ShotHeading = WrapHeading(shot_heading);
  enemy.ShotState = 1;
}

// The shot that hit turned Heading its way, so the move throws the creature
// back. The hit sound plays once, the rattle on every step.
int16_t EnemyStep::Hit() {
  if (enemy.Type == 5) enemy.Lift = 0;
  if (enemy.Anim == 0) game.EnemyHitSound(enemy.Type);
  Move(kind.KnockSpeed);
  game.HitRattle(enemy.Anim);
  return I16(kind.HitSprite + enemy.Anim);
}

// A creature that dies standing still makes no move at all, so it is not
// pushed to a wall's margin either.
int16_t EnemyStep::Die() {
  if (enemy.Type == 5) enemy.Lift = 0;
  if (kind.DyingSpeed != 0) Move(kind.DyingSpeed);
  const int16_t sprite = I16(kind.DyingSprite + enemy.Anim);
  game.DeathRattle(enemy.Anim);
  if (StateEnds()) enemy.State = kind.AfterDeath;
  return sprite;
}

// Three rounds of four steps as a corpse, then the dying and the hit frames
// backwards; only the final floor gets past the first round.
int16_t EnemyStep::LieOrRevive() {
  const int16_t corpse = kind.Corpse;
  switch (enemy.State) {
    case 5:
    case 6:
    case 7:
      if (enemy.Type == 5) enemy.Lift = 0;
      if (game.Floor == kFinalFloor && StateEnds()) ++enemy.State;
      return corpse;
    case 8:
      if (StateEnds()) enemy.State = 9;
      return I16(corpse - enemy.Anim);
    case 9: {
      const int16_t sprite = I16(corpse - 4 - enemy.Anim);
      if (StateEnds()) {
        enemy.State = 1;
        enemy.Hp = I16(Draw(kind.HpChoices) + kind.HpBase);
      }
      return sprite;
    }
    default:
      return corpse;
  }
}

}  // namespace veld
