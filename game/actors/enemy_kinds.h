// The five kinds of enemy. Everything that sets a kind apart is its row: its
// values at the floor start, its moves, attack, sprites, shot, hit sound and
// the step of its state machine. Each kind's row, hit sound, states and step
// are its own file, enemies_<kind>.cpp; enemy_kinds.cpp lists the rows by
// EnemyType.
#pragma once

#include <cstdint>

namespace veld {

class EnemyStep;
class Game;

// EnemySlots.Type.
enum EnemyType : int16_t { kRammer = 1, kBiter = 2, kCircler = 3, kShooter = 4, kTeleporter = 5 };
inline constexpr int kEnemyTypes = kTeleporter;  // the last

constexpr bool IsEnemyType(int type) { return type >= 1 && type <= kEnemyTypes; }

// Sprites marked "+ Anim" are the first of four frames.
struct EnemyKind {
  // At the floor start; Hp is drawn the same way when a corpse gets up.
  int16_t Lift;       // the sprite's bottom above the floor
  int16_t HpChoices;  // Hp = floor(Random * HpChoices) + HpBase; no draw when 0
  int16_t HpBase;
  // Moves, in units per step.
  int16_t WalkSpeed;
  int16_t KnockSpeed;  // while hit
  int16_t DyingSpeed;  // 0: it dies standing still
  bool LandsWhenDown;  // Lift 0 while hit, dying or lying as a corpse
  // The attack on the player at close range; 0 for the kinds that shoot.
  int16_t AttackDamage;
  int16_t AttackKnock;  // knock-back frames
  // Looks.
  int16_t Height;        // of the drawn sprite, world units
  int16_t WalkSprite;    // first walking frame, or of the facing frames
  int16_t HitSprite;     // + Anim
  int16_t AttackSprite;  // + Anim
  int16_t DyingSprite;   // + Anim
  int16_t Corpse;        // 0: the slot is freed instead
  int16_t ShotSprite;    // + DrawPage, so the two frames alternate; 0: never fires
  int16_t ShotHeight;
  // Sound and behaviour.
  void (*HitSound)(Game&);
  int16_t (*Step)(EnemyStep&);  // one step of its state machine; returns the sprite
};

// Row 0, all zero, for anything that is no kind.
const EnemyKind& KindOf(int type);

// A new enemy's Hp, or a revived one's.
int16_t DrawHp(Game& game, const EnemyKind& kind);

// Each kind's row, in its game/actors/enemies_<kind>.cpp.
extern const EnemyKind kRammerKind;
extern const EnemyKind kBiterKind;
extern const EnemyKind kCirclerKind;
extern const EnemyKind kShooterKind;
extern const EnemyKind kTeleporterKind;

}  // namespace veld
