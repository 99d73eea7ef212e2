// The five kinds of enemy. Everything that sets a kind apart is one row of
// the table in enemy_kinds.cpp: its values at the floor start, its moves,
// attack, sprites, shot, hit sound and the step of its state machine, which
// lives in enemies_<kind>.cpp.
#pragma once

#include <cstdint>

namespace veld {

class EnemyStep;
class Game;

// EnemySlots.Type.
enum EnemyType : int16_t { kRammer = 1, kBiter = 2, kCircler = 3, kShooter = 4, kTeleporter = 5 };
inline constexpr int kEnemyTypes = 5;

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

// Each kind's hit sound (game/actors/sounds.cpp).
void RammerHitSound(Game& game);
void BiterHitSound(Game& game);
void CirclerHitSound(Game& game);
void ShooterHitSound(Game& game);
void TeleporterHitSound(Game& game);

// Each kind's step (game/actors/enemies_<kind>.cpp).
int16_t RammerStep(EnemyStep& step);
int16_t BiterStep(EnemyStep& step);
int16_t CirclerStep(EnemyStep& step);
int16_t ShooterStep(EnemyStep& step);
int16_t TeleporterStep(EnemyStep& step);

}  // namespace veld
