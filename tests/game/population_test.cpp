// Stocking a floor: the tables it leaves for a given random sequence, where
// things may lie, and what a continue after death resets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

constexpr int kItemCodes[8][4] = {{},
                                  {30, 60, 86, 88},
                                  {30, 85, 135, 88},
                                  {29, 60, 87, 88},
                                  {29, 86, 135, 88},
                                  {89, 59, 85, 88},
                                  {89, 87, 59, 88},
                                  {89, 89, 89, 88}};
constexpr int kEnemyTypes[8][4] = {{},           {2, 2, 2, 1}, {2, 2, 1, 1}, {3, 3, 4, 4},
                                   {3, 4, 4, 4}, {4, 4, 5, 5}, {4, 5, 5, 5}, {3, 4, 5, 5}};

// The same generator, drawn by hand: floor(R * n).
class Draws {
 public:
  explicit Draws(double seed) : system_(nullptr) { system_.Randomize(seed); }
  int Below(int n) {
    return static_cast<int>(std::floor(system_.Random() * static_cast<float>(n)));
  }
  uint32_t Seed() const { return system_.Seed(); }

 private:
  System system_;
};

struct Placed {
  int x, y;
};

// A cell pair redrawn until it is more than two cells from (pcx, pcy), then
// the jitter of X and of Y.
Placed DrawPlace(Draws& r, int pcx, int pcy) {
  int cx, cy;
  do {
    cx = r.Below(7);
    cy = r.Below(7);
  } while (std::abs(pcx - cx) + std::abs(pcy - cy) < 3);
  const int x = 100 * cx + 50 + r.Below(41) - 20;
  const int y = 100 * cy + 50 + r.Below(41) - 20;
  return {x, y};
}

struct FloorCase {
  int floor;
  double seed;
  int player_x, player_y;
  int exit_x, exit_y;
};

class PopulationTest : public ::testing::Test {
 protected:
  void SetUp() override { g.LoadFloorTables(); }

  // Randomize keeps the low bits of the generator's state, so the reference
  // draws start from a fresh machine's state and so does this one.
  void Populate(int floor, double seed, int player_x = 350, int player_y = 350) {
    g.Floor = static_cast<int16_t>(floor);
    g.PlayerX = static_cast<int16_t>(player_x);
    g.PlayerY = static_cast<int16_t>(player_y);
    rig.platform.system.Reset();
    rig.platform.system.Randomize(seed);
    g.PopulateFloor();
  }

  GameRig rig;
  Game& g = *rig.game;
};

// The whole tables against the draws made by hand, on floors with every
// kind of enemy, and the generator left where the last draw leaves it.
TEST_F(PopulationTest, TablesFollowTheDrawsInOrder) {
  const FloorCase cases[] = {
      {1, 3, 50, 50, 6, 6},    {2, 11, 650, 50, 0, 6},   {3, 27, 350, 350, 4, 2},
      {4, 40, 150, 620, 1, 1}, {5, 58, 650, 650, 0, 0},  {6, 91, 250, 450, 5, 3},
      {7, 123, 50, 350, 6, 3}, {7, 200, 450, 150, 2, 5},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "floor " << c.floor << " seed " << c.seed);
    g.ExitCellX = static_cast<int16_t>(c.exit_x);
    g.ExitCellY = static_cast<int16_t>(c.exit_y);
    Populate(c.floor, c.seed, c.player_x, c.player_y);

    Draws r(c.seed);
    const int pcx = c.player_x / 100, pcy = c.player_y / 100;
    EXPECT_EQ(g.ItemTable.Sprite[1], 90);
    EXPECT_EQ(g.ItemTable.X[1], 100 * c.exit_x + 50);
    EXPECT_EQ(g.ItemTable.Y[1], 100 * c.exit_y + 50);
    EXPECT_EQ(g.ItemTable.Lift[1], -5);
    EXPECT_EQ(g.ItemTable.Height[1], 40);

    const Placed health = DrawPlace(r, pcx, pcy);
    EXPECT_EQ(g.ItemTable.Sprite[2], 89);
    EXPECT_EQ(g.ItemTable.X[2], health.x);
    EXPECT_EQ(g.ItemTable.Y[2], health.y);
    EXPECT_EQ(g.ItemTable.Lift[2], -2);
    EXPECT_EQ(g.ItemTable.Height[2], 20);

    const int skip = r.Below(4) + 1;
    int slot = 3;
    for (int j = 1; j <= 4; ++j) {
      if (j == skip) continue;
      SCOPED_TRACE(testing::Message() << "item slot " << slot);
      const Placed p = DrawPlace(r, pcx, pcy);
      const int code = kItemCodes[c.floor][j - 1];
      const int height = code == 135 ? 14 : code >= 85 ? 18 : 30;
      EXPECT_EQ(g.ItemTable.Sprite[slot], code);
      EXPECT_EQ(g.ItemTable.X[slot], p.x);
      EXPECT_EQ(g.ItemTable.Y[slot], p.y);
      EXPECT_EQ(g.ItemTable.Lift[slot], -2);
      EXPECT_EQ(g.ItemTable.Height[slot], height);
      ++slot;
    }
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(g.ItemTable.State[i], 1);

    for (int e = 1; e <= 6; ++e) {
      SCOPED_TRACE(testing::Message() << "enemy slot " << e);
      const Placed p = DrawPlace(r, pcx, pcy);
      const int heading = 15 * r.Below(24);
      const int anim = r.Below(4);
      const int type = kEnemyTypes[c.floor][r.Below(4)];
      const int lifts[] = {0, 12, -3, -1, 0, 0};
      int hp = type == 1 ? 30 : 40;
      if (type == 3) hp = 8 + r.Below(30);
      if (type == 4) hp = 36 + r.Below(20);
      if (type == 5) hp = 50 + r.Below(10);
      EXPECT_EQ(g.EnemyTable.X[e], p.x);
      EXPECT_EQ(g.EnemyTable.Y[e], p.y);
      EXPECT_EQ(g.EnemyTable.Heading[e], heading);
      EXPECT_EQ(g.EnemyTable.State[e], 1);
      EXPECT_EQ(g.EnemyTable.Anim[e], anim);
      EXPECT_EQ(g.EnemyTable.Type[e], type);
      EXPECT_EQ(g.EnemyTable.Lift[e], lifts[type]);
      EXPECT_EQ(g.EnemyTable.Hp[e], hp);
    }
    EXPECT_EQ(rig.platform.system.Seed(), r.Seed()) << "a draw too many or too few";
  }
}

// Floor 7 has three health codes and the map: the skipped column decides
// whether the map lies there, and no weapon ever does.
TEST_F(PopulationTest, FloorSevenHoldsHealthAndPerhapsTheMapButNoWeapon) {
  int with_map = 0, without_map = 0;
  for (int seed = 0; seed < 200; ++seed) {
    Populate(7, seed);
    std::map<int, int> count;
    for (int slot = 3; slot <= 5; ++slot) ++count[g.ItemTable.Sprite[slot]];
    EXPECT_EQ(count[89] + count[88], 3) << "seed " << seed;
    EXPECT_LE(count[88], 1) << "seed " << seed;
    (count[88] == 1 ? with_map : without_map)++;
  }
  EXPECT_GT(with_map, 0);
  EXPECT_GT(without_map, 0);
}

// Only the goal may lie within two cells of the player; every other thing
// stays within 20 units of the centre of the cell it was drawn for.
TEST_F(PopulationTest, NothingButTheGoalNearThePlayer) {
  for (int seed = 0; seed < 120; ++seed) {
    const int px = 100 * (seed % 7) + 7 * (seed % 13);
    const int py = 100 * ((seed / 7) % 7) + 99 - 5 * (seed % 17);
    g.ExitCellX = static_cast<int16_t>(px / 100);
    g.ExitCellY = static_cast<int16_t>(py / 100);
    Populate(1 + seed % 7, seed, px, py);
    auto check = [&](int x, int y, const char* what, int slot) {
      const int cx = x / 100, cy = y / 100;
      EXPECT_GT(std::abs(cx - px / 100) + std::abs(cy - py / 100), 2)
          << what << " " << slot << ", seed " << seed;
      EXPECT_LE(std::abs(x - (100 * cx + 50)), 20) << what << " " << slot;
      EXPECT_LE(std::abs(y - (100 * cy + 50)), 20) << what << " " << slot;
    };
    for (int i = 2; i <= 5; ++i) check(g.ItemTable.X[i], g.ItemTable.Y[i], "item", i);
    for (int e = 1; e <= 6; ++e) check(g.EnemyTable.X[e], g.EnemyTable.Y[e], "enemy", e);
  }
}

// Lift per kind, and hit points that fill exactly their range.
TEST_F(PopulationTest, LiftAndHitPointsPerKind) {
  const int lifts[] = {0, 12, -3, -1, 0, 0};
  const std::pair<int, int> hp_ranges[] = {{0, 0}, {30, 30}, {40, 40}, {8, 37}, {36, 55}, {50, 59}};
  std::map<int, std::pair<int, int>> seen;  // type -> lowest, highest Hp
  for (int seed = 0; seed < 400; ++seed) {
    Populate(1 + seed % 7, seed);
    for (int e = 1; e <= 6; ++e) {
      const int type = g.EnemyTable.Type[e], hp = g.EnemyTable.Hp[e];
      ASSERT_GE(type, 1);
      ASSERT_LE(type, 5);
      EXPECT_EQ(g.EnemyTable.Lift[e], lifts[type]);
      auto [it, fresh] = seen.try_emplace(type, hp, hp);
      it->second.first = std::min(it->second.first, hp);
      it->second.second = std::max(it->second.second, hp);
    }
  }
  for (int type = 1; type <= 5; ++type) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    ASSERT_TRUE(seen.count(type));
    EXPECT_EQ(seen[type], hp_ranges[type]);
  }
}

// A continue frees the shots and resets the orbit sides, and leaves the
// enemies and items where and as they are; a floor start does the same
// reset before stocking.
TEST_F(PopulationTest, ContinueResetsShotsAndOrbitSidesOnly) {
  auto dirty = [this] {
    for (int s = 1; s <= 9; ++s) g.ShotTable.State[s] = static_cast<int16_t>(1 + s % 3);
    for (int e = 1; e <= 6; ++e) {
      g.EnemyTable.OrbitSign[e] = static_cast<int16_t>(e % 2 == 1 ? 1 : -1);
      g.EnemyTable.ShotState[e] = static_cast<int16_t>(e % 3);
    }
  };
  auto check_reset = [this] {
    for (int s = 1; s <= 9; ++s) EXPECT_EQ(g.ShotTable.State[s], 0) << "shot " << s;
    for (int e = 1; e <= 6; ++e) {
      EXPECT_EQ(g.EnemyTable.OrbitSign[e], e % 2 == 1 ? -1 : 1) << "enemy " << e;
      EXPECT_EQ(g.EnemyTable.ShotState[e], 0) << "enemy " << e;
    }
  };

  Populate(4, 9);
  const EnemySlots enemies = g.EnemyTable;
  const ItemSlots items = g.ItemTable;
  dirty();
  g.EnemyTable.State[2] = 3;
  const uint32_t seed = rig.platform.system.Seed();
  g.ResetActorsForContinue();
  check_reset();
  EXPECT_EQ(g.EnemyTable.State[2], 3);
  EXPECT_EQ(g.EnemyTable.X, enemies.X);
  EXPECT_EQ(g.EnemyTable.Hp, enemies.Hp);
  EXPECT_EQ(g.ItemTable.Sprite, items.Sprite);
  EXPECT_EQ(rig.platform.system.Seed(), seed);

  dirty();
  Populate(4, 9);
  check_reset();
}

}  // namespace
}  // namespace veld
