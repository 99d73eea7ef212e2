// One behaviour step of a creature. The step works on a plain copy of the
// creature's slot; the state machine of each kind is a function of that copy
// and of the few game services it calls (moves, bearings, random draws,
// sounds, hurting the player), in the order the draws must come.
#pragma once

#include <cstdint>

#include "game/core/arith.h"
#include "game/core/game.h"

namespace veld {

// A creature's slot as plain values.
struct Enemy {
  int16_t Type = 0;
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Lift = 0;
  int16_t Heading = 0;
  int16_t Hp = 0;
  int16_t State = 0;
  int16_t Anim = 0;
  int16_t OrbitSign = 0;
  int16_t ShotX = 0;
  int16_t ShotY = 0;
  int16_t ShotLift = 0;
  int16_t ShotHeading = 0;
  int16_t ShotState = 0;
};

Enemy LoadEnemy(const EnemySlots& table, int slot);
void StoreEnemy(EnemySlots& table, int slot, const Enemy& enemy);

// What sets the five kinds apart besides their state machines. Sprites marked
// "+ Anim" are the first of four frames.
struct EnemyKind {
  int16_t Height;        // of the drawn sprite, world units
  int16_t WalkSpeed;     // units per step
  int16_t KnockSpeed;    // while hit
  int16_t DyingSpeed;    // 0: the dying creature stands still
  int16_t WalkSprite;    // first walking frame, or of the facing frames
  int16_t HitSprite;     // + Anim
  int16_t AttackSprite;  // + Anim
  int16_t DyingSprite;   // + Anim
  int16_t Corpse;        // 0: the slot is freed instead
  int16_t AfterDeath;    // the state once the dying frames are over
  int16_t HpChoices;     // a revived creature's Hp: floor(Random * HpChoices) + HpBase
  int16_t HpBase;
};

inline constexpr int kEnemyTypes = 5;
const EnemyKind& KindOf(int type);

// Where the player stands as seen from a creature, from the bearing relative
// to its heading: 0 or 4 faces the viewer, 1 the player is on its right,
// 2 it faces away, 3 the player is on its left.
int FacingGroup(int relative);
// The walking frame of the kinds with four frames per facing.
int16_t FacingSprite(int base, int relative, int anim);

// The common pieces of a step, on one creature.
class EnemyStep {
 public:
  EnemyStep(Game& g, Enemy& e) : game(g), enemy(e), kind(KindOf(e.Type)) {}

  // A state lasts until a step sees Anim 3.
  bool StateEnds() const { return enemy.Anim == 3; }

  // Along Heading at `speed`, stopped at the walls; returns the wall flag.
  int16_t Move(int speed);
  // Off the player to radius 14; returns the contact flag.
  int16_t KeepOffPlayer();
  BearingResult Bearing() const;
  void SetHeading(int heading) { enemy.Heading = WrapHeading(heading); }
  // Reverse, plus one of -90, -75, ..., +90.
  void TurnBack();
  // One of `choices` offsets `step` apart, centred on 0.
  int RandomSwing(int choices, int step);
  int Draw(int n) { return game.RandomBelow(n); }
  // Hurts the player in the direction from the creature to the player.
  void Strike(int damage, int knock_frames);
  // Fires the creature's own shot from 8 units ahead of it.
  void Fire(int shot_heading);

  // The hit state without the kind's exit; returns the sprite.
  int16_t Hit();
  // The dying state, its exit included; returns the sprite.
  int16_t Die();
  // States 5..9 of the kinds that leave a corpse that can revive.
  int16_t LieOrRevive();

  Game& game;
  Enemy& enemy;
  const EnemyKind& kind;
};

// One step of each kind's state machine; each returns the sprite to draw.
int16_t RammerStep(EnemyStep& step);
int16_t BiterStep(EnemyStep& step);
int16_t CirclerStep(EnemyStep& step);
int16_t ShooterStep(EnemyStep& step);
int16_t TeleporterStep(EnemyStep& step);

}  // namespace veld
