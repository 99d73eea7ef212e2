// One row per kind of enemy: what the floor start gives it, how it moves,
// attacks and looks, its shot, its hit sound and its state machine.
#include "game/actors/enemy_kinds.h"

#include "game/actors/actor_tables.h"
#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/core/sprite_names.h"

namespace veld {
namespace {

using namespace sprite;

constexpr EnemyKind kKinds[kEnemyTypes + 1] = {
    {},
    // kRammer: floats, wanders, rams and bounces off; leaves no corpse.
    {.Lift = 12,
     .HpChoices = 0,
     .HpBase = 30,
     .WalkSpeed = 8,
     .KnockSpeed = 12,
     .DyingSpeed = 15,
     .LandsWhenDown = false,
     .AttackDamage = 25,
     .AttackKnock = 8,
     .Height = 26,
     .WalkSprite = kRammerMove,
     .HitSprite = kRammerStrike,
     .AttackSprite = kRammerStrike,
     .DyingSprite = kRammerDying,
     .Corpse = 0,
     .ShotSprite = 0,
     .ShotHeight = 0,
     .HitSound = RammerHitSound,
     .Step = RammerStep},
    // kBiter: turns to the player at walls and bites; its corpse stays down.
    {.Lift = -3,
     .HpChoices = 0,
     .HpBase = 40,
     .WalkSpeed = 5,
     .KnockSpeed = 4,
     .DyingSpeed = 0,
     .LandsWhenDown = false,
     .AttackDamage = 8,
     .AttackKnock = 3,
     .Height = 32,
     .WalkSprite = kBiterFront,
     .HitSprite = kBiterStrike,
     .AttackSprite = kBiterStrike,
     .DyingSprite = kBiterDying,
     .Corpse = kBiterCorpse,
     .ShotSprite = 0,
     .ShotHeight = 0,
     .HitSound = BiterHitSound,
     .Step = BiterStep},
    // kCircler: circles in, heals, lunges, flees when hit.
    {.Lift = -1,
     .HpChoices = 30,
     .HpBase = 8,
     .WalkSpeed = 9,
     .KnockSpeed = 7,
     .DyingSpeed = 5,
     .LandsWhenDown = false,
     .AttackDamage = 16,
     .AttackKnock = 2,
     .Height = 26,
     .WalkSprite = kCirclerWalk,
     .HitSprite = kCirclerHit,
     .AttackSprite = kCirclerLunge,
     .DyingSprite = kCirclerDying,
     .Corpse = kCirclerCorpse,
     .ShotSprite = 0,
     .ShotHeight = 0,
     .HitSound = CirclerHitSound,
     .Step = CirclerStep},
    // kShooter: spirals, circles once wounded, fires aimed shots.
    {.Lift = 0,
     .HpChoices = 20,
     .HpBase = 36,
     .WalkSpeed = 7,
     .KnockSpeed = 11,
     .DyingSpeed = 6,
     .LandsWhenDown = false,
     .AttackDamage = 0,
     .AttackKnock = 0,
     .Height = 30,
     .WalkSprite = kShooterWalk,
     .HitSprite = kShooterHit,
     .AttackSprite = kShooterFire,
     .DyingSprite = kShooterDying,
     .Corpse = kShooterCorpse,
     .ShotSprite = kEnemyShot,
     .ShotHeight = 18,
     .HitSound = ShooterHitSound,
     .Step = ShooterStep},
    // kTeleporter: bobs, fires spread shots, vanishes and appears near the player.
    {.Lift = 0,
     .HpChoices = 10,
     .HpBase = 50,
     .WalkSpeed = 6,
     .KnockSpeed = 10,
     .DyingSpeed = 10,
     .LandsWhenDown = true,
     .AttackDamage = 0,
     .AttackKnock = 0,
     .Height = 36,
     .WalkSprite = kTeleporterWalk,
     .HitSprite = kTeleporterHit,
     .AttackSprite = kTeleporterFire,
     .DyingSprite = kTeleporterDying,
     .Corpse = kTeleporterCorpse,
     .ShotSprite = kTeleporterShot,
     .ShotHeight = 25,
     .HitSound = TeleporterHitSound,
     .Step = TeleporterStep},
};

}  // namespace

const EnemyKind& KindOf(int type) { return kKinds[IsEnemyType(type) ? type : 0]; }

int16_t DrawHp(Game& game, const EnemyKind& kind) {
  if (kind.HpChoices == 0) return kind.HpBase;
  return I16(game.RandomBelow(kind.HpChoices) + kind.HpBase);
}

}  // namespace veld
