// Stocking a floor: the goal marker, the health, three of the floor's four
// items and six enemies of the floor's kinds. A floor is a function of the
// random sequence, so the draws keep their order: cell, jitter, then the
// slot's own values.
#include <cstdlib>

#include "game/actors/enemy_kinds.h"
#include "game/core/arith.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"

namespace veld {
namespace {

// A cell more than two cells (Manhattan) from the player's, drawn as a pair
// until it fits, then a random point of it.
PointXY RandomSpot(Game& g) {
  const int px = CellOf(g.PlayerX);
  const int py = CellOf(g.PlayerY);
  int cx = 0;
  int cy = 0;
  do {
    cx = g.RandomBelow(kCellsPerSide);
    cy = g.RandomBelow(kCellsPerSide);
  } while (std::abs(py - cy) + std::abs(px - cx) <= 2);
  return RandomPointIn({I16(cx), I16(cy)}, [&g](int n) { return g.RandomBelow(n); });
}

void PlaceItem(Game& g, int slot, int16_t sprite, PointXY at, int16_t lift, int16_t height) {
  ItemSlots& t = g.ItemTable;
  t.Sprite[slot] = sprite;
  t.X[slot] = at.X;
  t.Y[slot] = at.Y;
  t.Lift[slot] = lift;
  t.Height[slot] = height;
  t.State[slot] = kItemPresent;
}

int16_t ItemHeight(int16_t code) {
  if (code == item::kRadar) return 14;
  if (code >= item::kHuntingGun) return 18;  // weapons, map, health
  return 30;                                 // scenery
}

// Slot 1 is the goal in the new exit cell, slot 2 the health; slots 3..5
// take the floor's four codes but one, skipped at random.
void PlaceItems(Game& g) {
  static_assert(kItemSlots == 2 + kFloorChoices - 1);
  const PointXY goal{I16(CellCentre(g.ExitCellX)), I16(CellCentre(g.ExitCellY))};
  PlaceItem(g, 1, item::kGoal, goal, -5, 40);
  PlaceItem(g, 2, item::kHealth, RandomSpot(g), -2, 20);
  const int skip = g.RandomBelow(kFloorChoices) + 1;
  int slot = 3;
  for (int j = 1; j <= kFloorChoices; ++j) {
    if (j == skip) continue;
    const PointXY at = RandomSpot(g);
    const int16_t code = g.ItemCodesByFloor[g.Floor][j];
    PlaceItem(g, slot++, code, at, -2, ItemHeight(code));
  }
}

// From the kind's row: Hp is drawn only for the kinds whose Hp varies.
void SetKindValues(Game& g, int slot) {
  EnemySlots& t = g.EnemyTable;
  if (!IsEnemyType(t.Type[slot])) return;
  const EnemyKind& kind = KindOf(t.Type[slot]);
  t.Lift[slot] = kind.Lift;
  t.Hp[slot] = DrawHp(g, kind);
}

void PlaceEnemy(Game& g, int slot) {
  EnemySlots& t = g.EnemyTable;
  const PointXY at = RandomSpot(g);
  t.X[slot] = at.X;
  t.Y[slot] = at.Y;
  t.Heading[slot] = I16(g.RandomBelow(24) * 15);
  t.State[slot] = kWalking;
  t.Anim[slot] = I16(g.RandomBelow(4));
  const int column = g.RandomBelow(kFloorChoices) + 1;
  t.Type[slot] = g.EnemyTypesByFloor[g.Floor][column];
  SetKindValues(g, slot);
}

}  // namespace

void Game::PopulateFloor() {
  ResetActorsForContinue();
  PlaceItems(*this);
  for (int e = 1; e <= kEnemySlots; ++e) PlaceEnemy(*this, e);
}

}  // namespace veld
