// The three actor tables of a floor: the six creatures (each with room for
// one shot of its own), the player's shots in flight and the things lying on
// the floor. One array per field, slots numbered from 1; a slot is free when
// its State is 0 (an enemy shot when its ShotState is 0 or less).
#pragma once

#include "game/core/slot_array.h"

namespace veld {

inline constexpr int kEnemySlots = 6;
inline constexpr int kShotSlots = 9;
inline constexpr int kItemSlots = 5;

struct EnemySlots {
  SlotArray<kEnemySlots> Type{};       // 1..5, fixed for the floor
  SlotArray<kEnemySlots> X{};
  SlotArray<kEnemySlots> Y{};
  SlotArray<kEnemySlots> Lift{};       // sprite bottom above the floor
  SlotArray<kEnemySlots> Heading{};    // 0..359
  SlotArray<kEnemySlots> Hp{};         // alive while above 0
  SlotArray<kEnemySlots> State{};      // 0 empty, 1 walking, others by type
  SlotArray<kEnemySlots> Anim{};       // the four-step clock, 0..3
  SlotArray<kEnemySlots> OrbitSign{};  // +1 or -1
  SlotArray<kEnemySlots> ShotX{};
  SlotArray<kEnemySlots> ShotY{};
  SlotArray<kEnemySlots> ShotLift{};
  SlotArray<kEnemySlots> ShotHeading{};
  SlotArray<kEnemySlots> ShotState{};  // <= 0 none, 1 flying, 2 impact
};

struct ShotSlots {
  SlotArray<kShotSlots> Weapon{};   // 1..3
  SlotArray<kShotSlots> X{};
  SlotArray<kShotSlots> Y{};
  SlotArray<kShotSlots> Lift{};     // -1, 0 or +1
  SlotArray<kShotSlots> Heading{};  // 0..359
  SlotArray<kShotSlots> State{};    // 0 free, 1 flying, 2 impact, 3 blast pending
};

struct ItemSlots {
  SlotArray<kItemSlots> Sprite{};  // the item code, also its image number
  SlotArray<kItemSlots> X{};
  SlotArray<kItemSlots> Y{};
  SlotArray<kItemSlots> Lift{};
  SlotArray<kItemSlots> Height{};
  SlotArray<kItemSlots> State{};   // 0 gone, 1 present, 2..10 not yet pickable
};

}  // namespace veld
