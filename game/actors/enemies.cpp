// The frame of every creature's step: its draw-list entry, its kind's state
// machine, and the four-step clock. Also the table of what sets the kinds
// apart and which way a creature faces the viewer.
#include "game/actors/enemy_step.h"

namespace veld {
namespace {

constexpr int16_t kEnemyEntry = 3;  // Kind of a draw-list entry

// Height, speeds (walk, knock-back, dying), sprites (walk, hit, attack,
// dying, corpse), state after dying, a revived creature's Hp.
constexpr EnemyKind kKinds[kEnemyTypes + 1] = {
    {},
    {26, 8, 12, 15, 61, 65, 65, 69, 0, 0, 0, 30},         // rammer
    {32, 5, 4, 0, 73, 77, 77, 81, 84, 4, 0, 40},          // biter
    {26, 9, 7, 5, 1, 17, 25, 21, 24, 5, 30, 8},           // circler
    {30, 7, 11, 6, 31, 47, 55, 51, 54, 5, 20, 36},        // shooter
    {36, 6, 10, 10, 101, 125, 117, 129, 132, 5, 10, 50},  // teleporting shooter
};

using KindStep = int16_t (*)(EnemyStep&);
constexpr KindStep kSteps[kEnemyTypes + 1] = {
    nullptr, RammerStep, BiterStep, CirclerStep, ShooterStep, TeleporterStep,
};

}  // namespace

const EnemyKind& KindOf(int type) { return kKinds[type]; }

int FacingGroup(int relative) {
  return (relative >= 45) + (relative > 135) + (relative >= 225) + (relative > 315);
}

int16_t FacingSprite(int base, int relative, int anim) {
  constexpr int kFrameOfGroup[5] = {0, 12, 8, 4, 0};
  return I16(base + kFrameOfGroup[FacingGroup(relative)] + anim);
}

Enemy LoadEnemy(const EnemySlots& t, int i) {
  return {t.Type[i],  t.X[i],        t.Y[i],           t.Lift[i],      t.Heading[i],
          t.Hp[i],    t.State[i],    t.Anim[i],        t.OrbitSign[i], t.ShotX[i],
          t.ShotY[i], t.ShotLift[i], t.ShotHeading[i], t.ShotState[i]};
}

void StoreEnemy(EnemySlots& t, int i, const Enemy& e) {
  t.Type[i] = e.Type;
  t.X[i] = e.X;
  t.Y[i] = e.Y;
  t.Lift[i] = e.Lift;
  t.Heading[i] = e.Heading;
  t.Hp[i] = e.Hp;
  t.State[i] = e.State;
  t.Anim[i] = e.Anim;
  t.OrbitSign[i] = e.OrbitSign;
  t.ShotX[i] = e.ShotX;
  t.ShotY[i] = e.ShotY;
  t.ShotLift[i] = e.ShotLift;
  t.ShotHeading[i] = e.ShotHeading;
  t.ShotState[i] = e.ShotState;
}

// An empty slot is neither run nor drawn. A full draw list hands out entry 0,
// which nothing draws.
void Game::UpdateEnemy(int slot) {
  Enemy enemy = LoadEnemy(EnemyTable, slot);
  if (enemy.State == 0 || enemy.Type < 1 || enemy.Type > kEnemyTypes) return;
  const int entry = DrawList.Append();
  DrawList.Kind[entry] = kEnemyEntry;

  EnemyStep step(*this, enemy);
  DrawList.Sprite[entry] = kSteps[enemy.Type](step);

  DrawList.X[entry] = enemy.X;
  DrawList.Y[entry] = enemy.Y;
  DrawList.Lift[entry] = enemy.Lift;
  DrawList.Height[entry] = step.kind.Height;
  enemy.Anim = enemy.Anim < 3 ? I16(enemy.Anim + 1) : int16_t{0};
  StoreEnemy(EnemyTable, slot, enemy);
}

}  // namespace veld
