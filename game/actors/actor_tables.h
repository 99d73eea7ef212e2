// The three actor tables of a floor: the six enemies (each with room for
// one shot of its own), the player's shots in flight and the things lying on
// the floor. One array per field, slots numbered from 1; a slot is free when
// its State is 0 (an enemy shot when its ShotState is 0 or less). The names
// of the fields' values stand beside them.
#pragma once

#include "game/core/slot_array.h"

namespace veld {

inline constexpr int kEnemySlots = 6;
inline constexpr int kShotSlots = 9;
inline constexpr int kItemSlots = 5;

// EnemySlots.State, whose numbers each kind's state machine reads in a space
// of its own: the states every kind shares, the corpse states of the kinds
// whose corpse may get up, and the kind's own (its game/actors/
// enemies_<kind>.cpp), which keep clear of every shared state its machine
// meets (StatesApart, enemy_step.h). The kinds are EnemyType (enemy_kinds.h).
enum EnemyState : int16_t { kEmpty = 0, kWalking = 1, kHit = 2 };
// Three rounds of lying (kCorpse, kCorpse + 1, kLastCorpse), then, on the
// final floor only, the dying and hit frames backwards (EnemyStep::LieOrRevive).
enum CorpseState : int16_t { kCorpse = 5, kLastCorpse = 7, kRevivingDying = 8, kRevivingHit = 9 };
static_assert(kLastCorpse == kCorpse + 2 && kRevivingDying == kLastCorpse + 1 &&
              kRevivingHit == kRevivingDying + 1);  // each round adds one

struct EnemySlots {
  SlotArray<kEnemySlots> Type{};  // an EnemyType, fixed for the floor
  SlotArray<kEnemySlots> X{};
  SlotArray<kEnemySlots> Y{};
  SlotArray<kEnemySlots> Lift{};       // sprite bottom above the floor
  SlotArray<kEnemySlots> Heading{};    // 0..359
  SlotArray<kEnemySlots> Hp{};         // alive while above 0
  SlotArray<kEnemySlots> State{};      // EnemyState, or one of the kind's own
  SlotArray<kEnemySlots> Anim{};       // the four-step clock, 0..3
  SlotArray<kEnemySlots> OrbitSign{};  // +1 or -1
  SlotArray<kEnemySlots> ShotX{};
  SlotArray<kEnemySlots> ShotY{};
  SlotArray<kEnemySlots> ShotLift{};
  SlotArray<kEnemySlots> ShotHeading{};
  SlotArray<kEnemySlots> ShotState{};  // ShotState; below 0 none too
};

// ShotSlots.State, and EnemySlots.ShotState (whose shot never waits to blast).
enum ShotState : int16_t { kShotNone = 0, kShotFlying = 1, kShotImpact = 2, kBlastPending = 3 };

// ShotSlots.Weapon and the player's weapon; WeaponNames holds their names.
enum Weapon : int16_t { kHuntingGun = 1, kMachineCannon = 2, kRocketLauncher = 3 };
inline constexpr int kWeaponCount = kRocketLauncher;  // Weapons are 1..3

struct ShotSlots {
  SlotArray<kShotSlots> Weapon{};  // a Weapon
  SlotArray<kShotSlots> X{};
  SlotArray<kShotSlots> Y{};
  SlotArray<kShotSlots> Lift{};     // -1, 0 or +1
  SlotArray<kShotSlots> Heading{};  // 0..359
  SlotArray<kShotSlots> State{};    // ShotState
};

// ItemSlots.Sprite: the item code, which is also the item's image.
namespace item {
enum Code : int16_t {
  kUrn = 29,  // scenery, never picked up
  kPlant = 30,
  kBrazier = 59,
  kPillar = 60,
  kHuntingGun = 85,  // the weapons lying on the floor: 84 + weapon
  kMachineCannon = 86,
  kRocketLauncher = 87,
  kMap = 88,
  kHealth = 89,
  kGoal = 90,  // the floor's goal marker
  kRadar = 135,
};
}  // namespace item

constexpr bool IsWeaponItem(int code) {
  return code >= item::kHuntingGun && code <= item::kRocketLauncher;
}
constexpr int16_t WeaponItem(int weapon) {
  return static_cast<int16_t>(item::kHuntingGun + (weapon - kHuntingGun));
}
constexpr int16_t WeaponOfItem(int code) {
  return static_cast<int16_t>(kHuntingGun + (code - item::kHuntingGun));
}

// ItemSlots.State: a dropped weapon waits kItemSwapDelay frames, counting
// down to present, before it can be picked up again.
enum ItemState : int16_t { kItemGone = 0, kItemPresent = 1, kItemSwapDelay = 10 };

struct ItemSlots {
  SlotArray<kItemSlots> Sprite{};  // an item::Code
  SlotArray<kItemSlots> X{};
  SlotArray<kItemSlots> Y{};
  SlotArray<kItemSlots> Lift{};
  SlotArray<kItemSlots> Height{};
  SlotArray<kItemSlots> State{};  // ItemState; 2..10 not yet pickable
};

}  // namespace veld
