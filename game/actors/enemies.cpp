// The frame of every enemy's step: its draw-list entry, its kind's state
// machine, and the four-step clock. Also which way an enemy faces the
// viewer, and the copy of a slot a step works on.
#include "game/actors/enemy_step.h"

namespace veld {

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
  if (enemy.State == kEmpty || !IsEnemyType(enemy.Type)) return;
  const int entry = DrawList.Append();
  DrawList.Kind[entry] = kEnemyEntry;

  EnemyStep step(*this, enemy);
  DrawList.Sprite[entry] = step.kind.Step(step);

  DrawList.X[entry] = enemy.X;
  DrawList.Y[entry] = enemy.Y;
  DrawList.Lift[entry] = enemy.Lift;
  DrawList.Height[entry] = step.kind.Height;
  enemy.Anim = enemy.Anim < 3 ? I16(enemy.Anim + 1) : int16_t{0};
  StoreEnemy(EnemyTable, slot, enemy);
}

}  // namespace veld
