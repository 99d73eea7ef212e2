// The five kinds. behaviour steps: one step of each against the random
// sequence (the order of the draws decides every later floor of a seed), and
// the behaviours a player meets: rams, bites at walls, healing, lunges,
// shots, corpses getting up, jumps near the player, sounds and a full list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/actors/enemy_step.h"
#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// The game's random sequence from the same seed, drawn in the order a step
// must draw it.
class Reference {
 public:
  explicit Reference(double seed) { system_.Randomize(seed); }
  int Below(int n) {
    return static_cast<int>(std::floor(system_.Random() * static_cast<float>(n)));
  }
  uint32_t Seed() const { return system_.Seed(); }

 private:
  System system_{nullptr};
};

struct SlotValues {
  int type = 1;
  int state = 1;
  int anim = 0;
  int x = 150;
  int y = 150;
  int heading = 0;
  int hp = 30;
  int lift = 0;
  int orbit = -1;
  int shot_state = 0;
};

class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.BuildTables();
    g.PlayerX = 650;
    g.PlayerY = 650;
    g.PlayerHp = 100;
    g.Floor = 3;
    rig.platform.music.SetQueueObserver([this](const QueueEntry& e) {
      if (e.counted) tones.push_back(e.frequency);
    });
  }

  void Put(const SlotValues& c, int slot = 1) {
    EnemySlots& t = g.EnemyTable;
    t.Type[slot] = I16(c.type);
    t.State[slot] = I16(c.state);
    t.Anim[slot] = I16(c.anim);
    t.X[slot] = I16(c.x);
    t.Y[slot] = I16(c.y);
    t.Heading[slot] = I16(c.heading);
    t.Hp[slot] = I16(c.hp);
    t.Lift[slot] = I16(c.lift);
    t.OrbitSign[slot] = I16(c.orbit);
    t.ShotState[slot] = I16(c.shot_state);
  }

  // One step of slot 1 on a cleared draw list; returns the sprite drawn.
  int Step() {
    g.DrawList.Count = 0;
    tones.clear();
    g.UpdateEnemy(1);
    EXPECT_EQ(g.DrawList.Count, 1);
    return g.DrawList.Sprite[1];
  }

  // Walls at these grid places; cell (1, 1) is grid (3, 3), its +Y side (3, 4).
  void Walls(std::initializer_list<std::pair<int, int>> places) {
    for (auto [gx, gy] : places) g.MazeGrid.Set(gx, gy, 1);
  }

  int16_t& E(SlotArray<kEnemySlots>& field) { return field[1]; }

  // The generator as a fresh machine seeds it, as the reference does: a
  // reseed keeps part of the old state.
  void Randomize(double seed) {
    rig.platform.system.Reset();
    rig.platform.system.Randomize(seed);
  }

  GameRig rig;
  Game& g = *rig.game;
  std::vector<int> tones;  // frequencies of the last step's tones
};

// --- One step of each kind against the random sequence ---------------------

struct GoldenCase {
  const char* name;
  SlotValues enemy;
  std::initializer_list<std::pair<int, int>> walls;
  int player_x, player_y;
  // Checks the enemy and its draw-list entry, drawing from `r` in the
  // order the step must.
  std::function<void(Game&, Reference&, const std::vector<int>& tones)> check;
};

void ExpectEntry(const Game& g, int sprite, int height) {
  const EnemySlots& t = g.EnemyTable;
  EXPECT_EQ(g.DrawList.Kind[1], 3);
  EXPECT_EQ(g.DrawList.Sprite[1], sprite);
  EXPECT_EQ(g.DrawList.Height[1], height);
  EXPECT_EQ(g.DrawList.X[1], t.X[1]);
  EXPECT_EQ(g.DrawList.Y[1], t.Y[1]);
  EXPECT_EQ(g.DrawList.Lift[1], t.Lift[1]);
}

const GoldenCase kGolden[] = {
    {"rammer turns back at a wall",
     {.type = 1, .anim = 1, .x = 150, .y = 180, .lift = 12},
     {{3, 4}},
     650,
     650,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       EXPECT_EQ(t.Y[1], 185);  // 188 stopped at the margin line
       EXPECT_EQ(t.Heading[1], 180 + r.Below(13) * 15 - 90);
       EXPECT_EQ(t.Anim[1], 2);
       ExpectEntry(g, 62, 26);
     }},
    {"biter's hit ends with the rattle, then its heading, drawn although it now dies",
     {.type = 2, .state = 2, .anim = 3, .x = 150, .y = 150, .hp = -5, .lift = -3},
     {},
     550,
     550,
     [](Game& g, Reference& r, const std::vector<int>& tones) {
       const EnemySlots& t = g.EnemyTable;
       ASSERT_EQ(tones.size(), 2u);
       EXPECT_EQ(tones[0], r.Below(600) + 38);
       EXPECT_EQ(tones[1], r.Below(600) + 38);
       EXPECT_EQ(t.Y[1], 154);  // knocked back 4
       EXPECT_EQ(t.State[1], 3);
       // From (150, 154) the player lies at 90 - 45 * 396 / 400 = 45.45.
       EXPECT_EQ(t.Heading[1], WrapHeading(45 + r.Below(5) * 45 - 90));
       EXPECT_EQ(t.Anim[1], 0);
       ExpectEntry(g, 80, 32);
     }},
    {"circler at a wall on its fourth step touching the player still draws its lunge",
     {.type = 3, .anim = 3, .x = 150, .y = 180, .hp = 30, .lift = -1},
     {{3, 4}},
     150,
     190,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       EXPECT_EQ(t.Y[1], 176);  // clamped to 185, then pushed 14 off the player
       EXPECT_EQ(t.Hp[1], 31);  // odd Anim
       EXPECT_EQ(t.Heading[1], 180 + r.Below(13) * 15 - 90);
       r.Below(16);  // the lunge, drawn although contact decides it
       EXPECT_EQ(t.State[1], 3);
       EXPECT_EQ(t.Anim[1], 0);
       ExpectEntry(g, 1 + 0 + 3, 26);  // the player straight ahead
     }},
    {"shooter at a wall spirals, flips its orbit, turns back and gets ready to fire",
     {.type = 4, .anim = 3, .x = 150, .y = 180, .hp = 50, .orbit = -1},
     {{3, 4}},
     550,
     550,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       EXPECT_EQ(t.OrbitSign[1], 1);
       EXPECT_EQ(t.Heading[1], (355 + 180 + r.Below(11) * 15 - 75) - 360);
       EXPECT_EQ(t.State[1], 3);
       // Seen before the turn: the player at 49 degrees, on its right.
       ExpectEntry(g, 31 + 12 + 3, 30);
     }},
    {"teleporter at a wall turns back, then draws its vanish, and else fires",
     {.type = 5, .anim = 3, .x = 150, .y = 180, .hp = 55, .lift = 6},
     {{3, 4}},
     150,
     550,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       const int turned = 180 + r.Below(13) * 15 - 90;
       if (r.Below(6) == 5) {
         EXPECT_EQ(t.State[1], 10);
         EXPECT_EQ(t.Heading[1], turned);
         EXPECT_EQ(t.Anim[1], 0);
         EXPECT_EQ(t.Lift[1], 6);
       } else {
         EXPECT_EQ(t.State[1], 3);
         EXPECT_EQ(t.Heading[1], 0);  // the player straight ahead
         EXPECT_EQ(t.Anim[1], 1);
         EXPECT_EQ(t.Lift[1], 0);
       }
     }},
    {"teleporter draws its vanish even while its shot flies",
     {.type = 5, .anim = 3, .x = 150, .y = 150, .hp = 55, .shot_state = 1},
     {},
     150,
     550,
     [](Game& g, Reference& r, const std::vector<int>&) {
       EXPECT_EQ(g.EnemyTable.State[1], r.Below(6) == 5 ? 10 : 1);
       EXPECT_EQ(g.EnemyTable.Heading[1], 0);
     }},
    {"circler's first hit step: the hit sound, the knock-back, then the rattle",
     {.type = 3, .state = 2, .anim = 0, .x = 150, .y = 150, .heading = 90, .hp = 20},
     {},
     550,
     550,
     [](Game& g, Reference& r, const std::vector<int>& tones) {
       ASSERT_EQ(tones.size(), 87u + 2u);
       EXPECT_EQ(tones[0], r.Below(800) + 38);
       for (int i = 1; i < 87; ++i) r.Below(i < 31 ? 800 : 1000);
       EXPECT_EQ(tones[87], r.Below(600) + 38);
       EXPECT_EQ(tones[88], r.Below(600) + 38);
       EXPECT_EQ(g.EnemyTable.X[1], 157);
       EXPECT_EQ(g.EnemyTable.State[1], 2);
       ExpectEntry(g, 17, 26);
     }},
    {"shooter's hit ends with its heading drawn although it now dies",
     {.type = 4, .state = 2, .anim = 3, .x = 150, .y = 150, .heading = 90, .hp = -3},
     {},
     550,
     150,
     [](Game& g, Reference& r, const std::vector<int>&) {
       r.Below(600);  // the rattle
       r.Below(600);
       EXPECT_EQ(g.EnemyTable.State[1], 4);
       // The player straight on along +X from (161, 150).
       EXPECT_EQ(g.EnemyTable.Heading[1], 90 + 180 + r.Below(7) * 20 - 60);
       ExpectEntry(g, 47 + 3, 30);
     }},
    {"teleporter fires its spread shot",
     {.type = 5, .state = 3, .anim = 3, .x = 150, .y = 150, .heading = 90, .hp = 55, .lift = 6},
     {},
     550,
     550,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       EXPECT_EQ(t.ShotHeading[1], 90 + r.Below(7) * 4 - 12);
       EXPECT_EQ(t.ShotX[1], 158);
       EXPECT_EQ(t.ShotY[1], 150);
       EXPECT_EQ(t.ShotLift[1], 5);
       EXPECT_EQ(t.ShotState[1], 1);
       EXPECT_EQ(t.State[1], 1);
       ExpectEntry(g, 117 + 3, 36);
       EXPECT_EQ(t.Lift[1], 0);
     }},
    {"teleporter jumps: cells drawn until one is allowed, then X, Y and heading",
     {.type = 5, .state = 10, .anim = 3, .x = 350, .y = 350, .hp = 55, .lift = 6},
     {},
     50,
     50,
     [](Game& g, Reference& r, const std::vector<int>&) {
       const EnemySlots& t = g.EnemyTable;
       int cx, cy;
       for (;;) {
         const int ox = r.Below(7) - 3;
         const int oy = r.Below(7) - 3;
         cx = ox;  // the player is in cell (0, 0)
         cy = oy;
         if (ox + oy != 0 && cx >= 0 && cy >= 0) break;
       }
       EXPECT_EQ(t.X[1], cx * 100 + 50 + r.Below(41) - 20);
       EXPECT_EQ(t.Y[1], cy * 100 + 50 + r.Below(41) - 20);
       EXPECT_EQ(t.Heading[1], r.Below(24) * 15);
       EXPECT_EQ(t.State[1], 11);
       EXPECT_EQ(t.Lift[1], 6);  // kept until it has appeared
       ExpectEntry(g, 121 + 3, 36);
     }},
};

TEST_F(EnemyTest, OneStepOfEachKindDrawsInOrder) {
  for (double seed : {3.0, 150.0}) {
    for (const GoldenCase& c : kGolden) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(seed);
      g.MazeGrid.Clear();
      Walls(c.walls);
      g.PlayerX = I16(c.player_x);
      g.PlayerY = I16(c.player_y);
      Put(c.enemy);
      Randomize(seed);
      Step();
      Reference r(seed);
      c.check(g, r, tones);
      EXPECT_EQ(rig.platform.system.Seed(), r.Seed()) << "a draw too many or too few";
    }
  }
}

// --- The rammer -------------------------------------------------------------

TEST_F(EnemyTest, RammerBouncesOffAndHurtsOnTheFirstRamStep) {
  g.PlayerX = 350;
  g.PlayerY = 350;
  Put({.type = 1, .x = 350, .y = 340, .heading = 0});
  Step();  // moves to 348, pushed back to 336
  EXPECT_EQ(E(g.EnemyTable.State), 4);
  EXPECT_EQ(E(g.EnemyTable.Anim), 0);
  EXPECT_EQ(E(g.EnemyTable.Heading), 180);  // away from the player
  EXPECT_EQ(g.PlayerHp, 100);               // contact itself does no harm

  EXPECT_EQ(Step(), 65);
  EXPECT_EQ(g.PlayerHp, 75);
  EXPECT_EQ(g.KnockCount, 8);
  EXPECT_EQ(g.KnockDir, 0);
  for (int anim = 1; anim <= 3; ++anim) {
    EXPECT_EQ(Step(), 65 + anim);
    EXPECT_EQ(g.PlayerHp, 75);
    EXPECT_EQ(E(g.EnemyTable.Y), 336);  // stands still
  }
  EXPECT_EQ(E(g.EnemyTable.State), 1);
  Step();
  EXPECT_EQ(E(g.EnemyTable.Y), 328);  // walks away
}

// --- The biter ----------------------------------------------------------------

// Against the +Y wall of cell (1, 1), the player far off on the +X side at
// 94 degrees: three steps in four it turns to the player, the fourth it
// turns back at random. The facing is seen before the turn: player on its
// right.
TEST_F(EnemyTest, BiterTurnsToThePlayerAtWallsOnThreeStepsOfFour) {
  Walls({{3, 4}});
  g.PlayerX = 550;
  g.PlayerY = 150;
  for (int anim = 0; anim <= 3; ++anim) {
    SCOPED_TRACE(anim);
    Put({.type = 2, .anim = anim, .x = 150, .y = 182, .heading = 0, .hp = 40});
    Randomize(9);
    EXPECT_EQ(Step(), 76);
    if (anim < 3) {
      EXPECT_EQ(E(g.EnemyTable.Heading), 94);
    } else {
      Reference r(9);
      EXPECT_EQ(E(g.EnemyTable.Heading), 180 + r.Below(13) * 15 - 90);
    }
  }
  g.MazeGrid.Clear();
  Put({.type = 2, .x = 150, .y = 182, .heading = 0, .hp = 40});
  Step();
  EXPECT_EQ(E(g.EnemyTable.Heading), 0);  // no wall, no turn
}

TEST_F(EnemyTest, BiterBitesOnContactAndTurnsAwayAfterwards) {
  g.PlayerX = 350;
  g.PlayerY = 350;
  Put({.type = 2, .x = 350, .y = 340, .heading = 0, .hp = 40});
  Step();
  EXPECT_EQ(E(g.EnemyTable.State), 5);
  EXPECT_EQ(g.PlayerHp, 100);
  EXPECT_EQ(Step(), 77);
  EXPECT_EQ(g.PlayerHp, 92);
  EXPECT_EQ(g.KnockCount, 3);
  Step();
  Step();
  Randomize(21);
  Step();
  Reference r(21);
  EXPECT_EQ(E(g.EnemyTable.State), 1);
  EXPECT_EQ(E(g.EnemyTable.Heading), WrapHeading(r.Below(5) * 45 - 90));
  EXPECT_EQ(g.PlayerHp, 92);
}

// A dying biter stands still, and is not pulled back to a wall's margin
// that a push from the player left it inside.
TEST_F(EnemyTest, DyingBiterDoesNotMoveEvenInsideAWallsMargin) {
  Walls({{3, 4}});
  Put({.type = 2, .state = 3, .x = 150, .y = 195, .heading = 0, .hp = -2});
  for (int anim = 0; anim <= 3; ++anim) EXPECT_EQ(Step(), 81 + anim);
  EXPECT_EQ(E(g.EnemyTable.X), 150);
  EXPECT_EQ(E(g.EnemyTable.Y), 195);
  EXPECT_EQ(E(g.EnemyTable.State), 4);
  for (int n = 0; n < 8; ++n) EXPECT_EQ(Step(), 84);
  EXPECT_EQ(E(g.EnemyTable.State), 4);
}

// --- The circler -------------------------------------------------------------

struct RegenCase {
  int state, anim, hp, want_hp;
};

TEST_F(EnemyTest, CirclerRegeneratesOnlyWalkingOnOddStepsBetweenOneAnd44) {
  const RegenCase cases[] = {
      {1, 1, 1, 2},   {1, 3, 44, 45}, {1, 1, 45, 45}, {1, 3, 50, 50}, {1, 0, 10, 10},
      {1, 2, 10, 10}, {1, 1, 0, 0},   {1, 1, -3, -3}, {2, 1, 10, 10}, {3, 1, 10, 10},
  };
  for (const RegenCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "state " << c.state << " anim " << c.anim << " hp " << c.hp);
    Put({.type = 3, .state = c.state, .anim = c.anim, .x = 150, .y = 150, .hp = c.hp});
    Step();
    EXPECT_EQ(E(g.EnemyTable.Hp), c.want_hp);
  }
}

struct SteerCase {
  int anim, hp, orbit;
  int x, heading;
  bool wall;
  int want_heading, want_orbit;
};

// Far from the player, who is on the +X side at 91 degrees after a move from
// (150, 150) along 0, and at 90 after a move along 90 stopped by the wall on
// +X: a strong circler runs 45 degrees off that line three steps in four,
// changing sides at a wall.
TEST_F(EnemyTest, CirclerRunsOffThePlayerLineWhileStrong) {
  g.PlayerX = 550;
  g.PlayerY = 150;
  const SteerCase cases[] = {
      {0, 30, -1, 150, 0, false, 91 + 45, -1}, {1, 30, 1, 150, 0, false, 91 - 45, 1},
      {2, 26, -1, 150, 0, false, 91 + 45, -1}, {3, 30, -1, 150, 0, false, 0, -1},
      {0, 25, -1, 150, 0, false, 0, -1},       {2, 40, -1, 182, 90, true, 90 - 45, 1},
      {1, 25, -1, 150, 0, false, 91 + 45, -1},  // healed to 26 first
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "anim " << c.anim << " hp " << c.hp);
    g.MazeGrid.Clear();
    if (c.wall) Walls({{4, 3}});
    Put({.type = 3,
         .anim = c.anim,
         .x = c.x,
         .y = 150,
         .heading = c.heading,
         .hp = c.hp,
         .orbit = c.orbit});
    Step();
    EXPECT_EQ(E(g.EnemyTable.Heading), c.want_heading);
    EXPECT_EQ(E(g.EnemyTable.OrbitSign), c.want_orbit);
  }
}

// Seeds whose first draw of 16 is 1, and one whose first is not.
double SeedWithFirstDraw(bool one) {
  for (int seed = 0;; ++seed)
    if ((Reference(seed).Below(16) == 1) == one) return seed;
}

TEST_F(EnemyTest, CirclersRandomLungeFarAwayDoesNothing) {
  Put({.type = 3, .anim = 1, .x = 150, .y = 150, .hp = 20});
  Randomize(SeedWithFirstDraw(false));
  Step();
  EXPECT_EQ(E(g.EnemyTable.State), 1);

  Put({.type = 3, .anim = 1, .x = 150, .y = 150, .hp = 20});
  Randomize(SeedWithFirstDraw(true));
  Step();
  EXPECT_EQ(E(g.EnemyTable.State), 3);
  for (int anim = 0; anim <= 3; ++anim) {
    EXPECT_EQ(Step(), 25 + anim);
    EXPECT_TRUE(tones.empty());
  }
  EXPECT_EQ(E(g.EnemyTable.State), 1);
  EXPECT_EQ(g.PlayerHp, 100);
  EXPECT_EQ(g.KnockCount, 0);
}

struct ReachCase {
  int dx, dy;
  bool hurts;
};

TEST_F(EnemyTest, CirclersLungeHurtsWithin24UnitsOnEachAxisWhenItEnds) {
  const ReachCase cases[] = {
      {24, 0, true},   {0, -24, true},  {-24, 24, true},   {25, 0, false},
      {0, -25, false}, {24, 25, false}, {300, 300, false},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
    g.PlayerHp = 100;
    g.PlayerX = I16(350 + c.dx);
    g.PlayerY = I16(350 + c.dy);
    Put({.type = 3, .state = 3, .anim = 3, .x = 350, .y = 350, .hp = 20});
    Step();
    EXPECT_EQ(E(g.EnemyTable.State), 1);
    EXPECT_EQ(g.PlayerHp, c.hurts ? 84 : 100);
    if (c.hurts) {
      EXPECT_EQ(g.KnockCount, 2);
    }
  }
  g.PlayerHp = 100;
  Put({.type = 3, .state = 3, .anim = 1, .x = 350, .y = 350, .hp = 20});
  g.PlayerX = 350;
  g.PlayerY = 350;
  Step();
  EXPECT_EQ(g.PlayerHp, 100);  // only when the lunge ends
}

// --- The shooters -----------------------------------------------------------

struct FireCase {
  int type, shot_state;
  bool fires;
};

// On the step that sees Anim 3, over many seeds (the teleporter may vanish
// instead).
TEST_F(EnemyTest, ShootersFireOnlyWhileTheirShotIsExactlyZero) {
  const FireCase cases[] = {
      {4, 0, true}, {4, 1, false}, {4, 2, false}, {4, -1, false},
      {5, 0, true}, {5, 1, false}, {5, 2, false},
  };
  for (const FireCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " shot " << c.shot_state);
    int fired = 0;
    for (int seed = 0; seed < 40; ++seed) {
      Put({.type = c.type, .anim = 3, .x = 150, .y = 150, .hp = 50, .shot_state = c.shot_state});
      Randomize(seed);
      Step();
      const int state = E(g.EnemyTable.State);
      fired += state == 3;
      if (!c.fires) {
        EXPECT_NE(state, 3);
      }
      if (c.type == 4) {
        EXPECT_EQ(state, c.fires ? 3 : 1);
      }
      EXPECT_EQ(E(g.EnemyTable.ShotState), c.shot_state);
    }
    if (c.fires) {
      EXPECT_GT(fired, 20);
    }
  }
}

// The shot leaves at the end of the firing frames, 8 units ahead, aimed at
// where the player stands then.
TEST_F(EnemyTest, ShooterFiresAnAimedShotAtTheEndOfItsFiringFrames) {
  Put({.type = 4, .state = 3, .x = 150, .y = 150, .heading = 90, .hp = 50});
  for (int anim = 0; anim <= 2; ++anim) {
    EXPECT_EQ(Step(), 55 + anim);
    EXPECT_EQ(E(g.EnemyTable.ShotState), 0);
  }
  g.PlayerX = 450;
  g.PlayerY = 450;
  EXPECT_EQ(Step(), 58);
  const EnemySlots& t = g.EnemyTable;
  EXPECT_EQ(t.ShotState[1], 1);
  EXPECT_EQ(t.ShotX[1], 158);
  EXPECT_EQ(t.ShotY[1], 150);
  EXPECT_EQ(t.ShotLift[1], 5);
  EXPECT_EQ(t.ShotHeading[1], 45);
  EXPECT_EQ(t.State[1], 1);
  EXPECT_EQ(t.X[1], 150);  // stood still
}

// Healthy, it spirals 5 degrees a step; wounded (below 42) it runs 60
// degrees off the player line, here at 91 degrees.
TEST_F(EnemyTest, ShooterSpiralsWhileHealthyAndCirclesWhenWounded) {
  g.PlayerX = 550;
  g.PlayerY = 150;
  Put({.type = 4, .x = 150, .y = 150, .heading = 0, .hp = 42, .orbit = -1});
  Step();
  EXPECT_EQ(E(g.EnemyTable.Heading), 355);
  Put({.type = 4, .x = 150, .y = 150, .heading = 0, .hp = 41, .orbit = -1});
  Step();
  EXPECT_EQ(E(g.EnemyTable.Heading), 91 + 60);
}

TEST_F(EnemyTest, TeleporterBobsAsItWalks) {
  const int want[] = {0, 2, 2, 6};
  for (int anim = 0; anim <= 2; ++anim) {
    Put({.type = 5, .anim = anim, .x = 150, .y = 150, .hp = 50, .lift = 9});
    Step();
    EXPECT_EQ(g.DrawList.Lift[1], want[anim]);
  }
  // Anim 3 vanishes or fires (and then draws frame 0 at Lift 0) unless its
  // shot is busy and it stays: then it bobs to 6.
  for (int seed = 0; seed < 20; ++seed) {
    Put({.type = 5, .anim = 3, .x = 150, .y = 150, .hp = 50, .shot_state = 1});
    Randomize(seed);
    Step();
    if (E(g.EnemyTable.State) == 1) {
      EXPECT_EQ(g.DrawList.Lift[1], 6);
    }
  }
}

// The sum of the offsets is tested, so the player's cell and the diagonal
// through it are never chosen; the cell always lies in the maze.
TEST_F(EnemyTest, TeleporterNeverReappearsAtOffsetsAddingUpToZero) {
  const std::pair<int, int> player_cells[] = {{0, 0}, {3, 3}, {6, 0}, {6, 6}, {2, 5}};
  for (auto [pcx, pcy] : player_cells) {
    g.PlayerX = I16(pcx * 100 + 37);
    g.PlayerY = I16(pcy * 100 + 81);
    for (int seed = 0; seed < 300; ++seed) {
      Put({.type = 5, .state = 10, .anim = 3, .x = 350, .y = 350, .hp = 50});
      Randomize(seed);
      Step();
      const EnemySlots& t = g.EnemyTable;
      const int cx = t.X[1] / 100, cy = t.Y[1] / 100;
      const int ox = cx - pcx, oy = cy - pcy;
      ASSERT_NE(ox + oy, 0) << "seed " << seed;
      EXPECT_TRUE(std::abs(ox) <= 3 && std::abs(oy) <= 3);
      EXPECT_TRUE(cx >= 0 && cx <= 6 && cy >= 0 && cy <= 6);
      EXPECT_LE(std::abs(t.X[1] - (cx * 100 + 50)), 20);
      EXPECT_LE(std::abs(t.Y[1] - (cy * 100 + 50)), 20);
      EXPECT_EQ(t.Heading[1] % 15, 0);
      EXPECT_EQ(t.State[1], 11);
    }
  }
}

TEST_F(EnemyTest, TeleporterAppearsBackwardsAndStandsAtLiftZero) {
  Put({.type = 5, .state = 11, .x = 150, .y = 150, .hp = 50, .lift = 6});
  for (int anim = 0; anim <= 3; ++anim) {
    EXPECT_EQ(Step(), 124 - anim);
    EXPECT_EQ(g.DrawList.Lift[1], anim < 3 ? 6 : 0);
  }
  EXPECT_EQ(E(g.EnemyTable.State), 1);
}

// --- Hit, dying, corpses ----------------------------------------------------

struct SoundCase {
  int type;
  int hit_tones;
  int knock, dying_speed;
  int dying_state, after_death;
};

// The hit sound on the hit's first step only, a rattle on every step of the
// hit and of the dying; the knock-back and the dying move along Heading.
TEST_F(EnemyTest, HitSoundOnceAndRattlesOnEveryHitAndDyingStep) {
  const SoundCase cases[] = {
      {1, 88, 12, 15, 3, 0}, {2, 57, 4, 0, 3, 4},   {3, 87, 7, 5, 4, 5},
      {4, 18, 11, 6, 4, 5},  {5, 17, 10, 10, 4, 5},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.type);
    Put({.type = c.type, .state = 2, .x = 250, .y = 350, .heading = 90, .hp = 10});
    for (int anim = 0; anim <= 3; ++anim) {
      Step();
      EXPECT_EQ(static_cast<int>(tones.size()), (anim == 0 ? c.hit_tones : 0) + 2) << anim;
    }
    EXPECT_EQ(E(g.EnemyTable.State), 1);

    Put({.type = c.type, .state = 2, .x = 250, .y = 350, .heading = 90, .hp = -1});
    for (int anim = 0; anim <= 3; ++anim) Step();
    EXPECT_EQ(E(g.EnemyTable.X), 250 + 4 * c.knock);
    EXPECT_EQ(E(g.EnemyTable.State), c.dying_state);

    Put({.type = c.type, .state = c.dying_state, .x = 250, .y = 350, .heading = 90, .hp = -1});
    for (int anim = 0; anim <= 3; ++anim) {
      Step();
      EXPECT_EQ(static_cast<int>(tones.size()), 3) << anim;
    }
    EXPECT_EQ(E(g.EnemyTable.X), 250 + 4 * c.dying_speed);
    EXPECT_EQ(E(g.EnemyTable.State), c.after_death);
  }
}

struct CorpseCase {
  int type, corpse, lift, want_lift, hp_choices, hp_base;
};

const CorpseCase kCorpses[] = {
    {3, 24, -1, -1, 30, 8},
    {4, 54, 0, 0, 20, 36},
    {5, 132, 6, 0, 10, 50},
};

// Three rounds as a corpse, the dying frames backwards, the hit frames
// backwards, then it walks with fresh Hp, the draw made at the floor start.
TEST_F(EnemyTest, FinalFloorCorpsesWalkAgainAfterTwentySteps) {
  g.Floor = 7;
  for (const CorpseCase& c : kCorpses) {
    SCOPED_TRACE(c.type);
    Put({.type = c.type, .state = 5, .x = 250, .y = 250, .hp = -4, .lift = c.lift});
    Randomize(31);
    for (int n = 0; n < 20; ++n) {
      const int state = 5 + n / 4, anim = n % 4;
      ASSERT_EQ(E(g.EnemyTable.State), state) << n;
      const int want = state <= 7 ? c.corpse : state == 8 ? c.corpse - anim : c.corpse - 4 - anim;
      EXPECT_EQ(Step(), want) << n;
      EXPECT_EQ(g.DrawList.Lift[1], c.want_lift);
    }
    Reference r(31);
    EXPECT_EQ(E(g.EnemyTable.State), 1);
    EXPECT_EQ(E(g.EnemyTable.Hp), r.Below(c.hp_choices) + c.hp_base);
    EXPECT_EQ(rig.platform.system.Seed(), r.Seed());
    EXPECT_EQ(E(g.EnemyTable.X), 250);
  }
}

TEST_F(EnemyTest, CorpsesStayOnTheOtherFloors) {
  for (int floor = 1; floor <= 6; ++floor) {
    g.Floor = I16(floor);
    for (const CorpseCase& c : kCorpses) {
      Put({.type = c.type, .state = 5, .x = 250, .y = 250, .hp = -4});
      for (int n = 0; n < 40; ++n) EXPECT_EQ(Step(), c.corpse);
      EXPECT_EQ(E(g.EnemyTable.State), 5);
    }
  }
}

// A dead rammer frees its slot; a free slot is neither run nor drawn.
TEST_F(EnemyTest, DeadRammerLeavesNoCorpse) {
  Put({.type = 1, .state = 3, .anim = 3, .hp = -5});
  EXPECT_EQ(Step(), 72);
  EXPECT_EQ(E(g.EnemyTable.State), 0);
  g.DrawList.Count = 0;
  g.UpdateEnemy(1);
  EXPECT_EQ(g.DrawList.Count, 0);
}

// --- Facing and the draw list -----------------------------------------------

TEST(EnemyFacing, GroupsOfTheRelativeBearing) {
  const std::pair<int, int> cases[] = {{0, 0},   {44, 0},  {45, 1},  {135, 1}, {136, 2},
                                       {224, 2}, {225, 3}, {315, 3}, {316, 4}, {359, 4}};
  for (auto [relative, group] : cases) EXPECT_EQ(FacingGroup(relative), group) << relative;
  EXPECT_EQ(FacingSprite(31, 0, 2), 33);
  EXPECT_EQ(FacingSprite(31, 90, 2), 45);
  EXPECT_EQ(FacingSprite(31, 180, 2), 41);
  EXPECT_EQ(FacingSprite(31, 270, 2), 37);
  EXPECT_EQ(FacingSprite(31, 350, 2), 33);
}

// Steps append without the list being cleared: the 28 entries keep what was
// written into them and the count stays at 28.
TEST_F(EnemyTest, AFullDrawListDropsFurtherEntries) {
  Put({.type = 1, .x = 50, .y = 150, .heading = 90});
  std::vector<int> xs;
  for (int n = 0; n < 32; ++n) {
    g.UpdateEnemy(1);
    xs.push_back(E(g.EnemyTable.X));
  }
  ASSERT_EQ(g.DrawList.Count, kDrawListSize);
  for (int i = 1; i <= kDrawListSize; ++i) {
    EXPECT_EQ(g.DrawList.X[i], xs[i - 1]) << i;
    EXPECT_EQ(g.DrawList.Kind[i], 3) << i;
  }
  EXPECT_EQ(E(g.EnemyTable.X), 50 + 32 * 8);  // the enemy still moves
}

}  // namespace
}  // namespace veld
