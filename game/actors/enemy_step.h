// One behaviour step of an enemy. The step works on a plain copy of the
// enemy's slot; the state machine of each kind is a function of that copy,
// of its kind's row (enemy_kinds.h) and of the few game services it calls
// (moves, bearings, random draws, sounds, hurting the player), in the order
// the draws must come.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/actors/enemy_kinds.h"
#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/core/sprite_names.h"

namespace veld {

// The shared states a kind's machine meets: every kind's, and with them the
// corpse states where its step ends in LieOrRevive.
inline constexpr int16_t kSharedStates[] = {kEmpty, kWalking, kHit};
inline constexpr int16_t kSharedAndCorpseStates[] = {
    kEmpty, kWalking, kHit, kCorpse, kCorpse + 1, kLastCorpse, kRevivingDying, kRevivingHit};

// True when a kind's own states differ from one another and from every
// state in `met`: no number means two things to its machine.
constexpr bool StatesApart(std::initializer_list<int16_t> own, std::span<const int16_t> met) {
  for (const int16_t* a = own.begin(); a != own.end(); ++a) {
    for (int16_t shared : met)
      if (*a == shared) return false;
    for (const int16_t* b = a + 1; b != own.end(); ++b)
      if (*a == *b) return false;
  }
  return true;
}

// An enemy's slot as plain values.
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

// Where the player stands as seen from an enemy, from the bearing relative
// to its heading: 0 or 4 faces the viewer, 1 the player is on its right,
// 2 it faces away, 3 the player is on its left.
int FacingGroup(int relative);
// The walking frame of the kinds with four frames per facing.
int16_t FacingSprite(int base, int relative, int anim);

// The common pieces of a step, on one enemy.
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
  // The kind's attack, in the direction from the enemy to the player.
  void Strike();
  // Fires the enemy's own shot from 8 units ahead of it.
  void Fire(int shot_heading);

  // The hit state without the kind's exit; returns the sprite.
  int16_t Hit();
  // The hit state whose exit turns the enemy roughly away from the player:
  // back to walking, or to `dying`, and a turn of 180 degrees plus one of
  // `choices` swings `step` apart, drawn even when it now dies.
  int16_t HitAndTurnAway(int16_t dying, int choices, int step);
  // The dying state, then `after`; returns the sprite.
  int16_t Die(int16_t after);
  // The CorpseState states, back to walking at their end.
  int16_t LieOrRevive();

  Game& game;
  Enemy& enemy;
  const EnemyKind& kind;
};

}  // namespace veld
