// Firing, shot flight and direct hits, the rocket blast on enemies and on
// the player, and enemy shots striking the player.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// Tests reseed with this value, or with a loop's own seeds, then replay the same sequence through
// Draws to work out each random result the game should have produced.
constexpr double kSeed = 41;
constexpr int kBlastTones = 207;  // BlastSound draws one number per tone
constexpr int kHurtTones = 19;    // and so does PlayerHurtSound

// The same generator, drawn by hand from a fresh machine's state: floor(R * n).
class Draws {
 public:
  explicit Draws(double seed) : system_(nullptr) { system_.Randomize(seed); }
  // With R below 1 the result runs from 0 to n - 1. Each call takes one number, so calls must come
  // in the same order as the game's own draws.
  int Below(int n) {
    return static_cast<int>(std::floor(system_.Random() * static_cast<float>(n)));
  }
  void Skip(int n) {
    for (int i = 0; i < n; ++i) system_.Random();
  }
  // Comparing this with the rig's seed after a call shows that the game drew exactly as many
  // numbers as the test did, neither more nor fewer.
  uint32_t Seed() const { return system_.Seed(); }

 private:
  System system_;
};

class WeaponsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.BuildTables();
    Reseed(kSeed);
    g.PlayerX = 650;  // out of every blast's reach unless a test moves it
    g.PlayerY = 650;
    g.PlayerHp = 100;
    // Adds up the counted entries as sounds are queued. Reseed does not clear the sum, so a test
    // that loops over cases must zero it itself.
    rig.platform.music.SetQueueObserver([this](const QueueEntry& e) { tones += e.counted; });
  }

  // The reset comes first so that the rig's generator starts from the state of a newly built
  // System, as in Draws; the same seed then gives both the same sequence.
  void Reseed(double seed) {
    rig.platform.system.Reset();
    rig.platform.system.Randomize(seed);
  }

  // Takes grid places, not cells: cell (x, y) sits at grid (2x + 1, 2y + 1) and its walls on the
  // even places beside it. It only adds walls, so looping tests clear the grid first.
  void Walls(std::initializer_list<std::pair<int, int>> places) {
    for (auto [gx, gy] : places) g.MazeGrid.Set(gx, gy, 1);
  }

  // Heading 123, state 1 and animation 3 are markers that differ from what a hit leaves (state 2,
  // animation 0), so a change to an enemy that should be passed over shows up. An hp of 0 or less
  // makes it dead but keeps the markers.
  void Enemy(int slot, int x, int y, int hp, int heading = 123) {
    EnemySlots& t = g.EnemyTable;
    t.Type[slot] = 4;
    t.X[slot] = static_cast<int16_t>(x);
    t.Y[slot] = static_cast<int16_t>(y);
    t.Hp[slot] = static_cast<int16_t>(hp);
    t.Heading[slot] = static_cast<int16_t>(heading);
    t.State[slot] = 1;
    t.Anim[slot] = 3;
  }

  // States as the tests use them: 0 is a free slot, 1 in flight, 2 an impact waiting for the frame
  // step, and 3 a rocket due to blast on the next UpdatePlayerShots.
  void Shot(int slot, int weapon, int x, int y, int heading, int state) {
    ShotSlots& t = g.ShotTable;
    t.Weapon[slot] = static_cast<int16_t>(weapon);
    t.X[slot] = static_cast<int16_t>(x);
    t.Y[slot] = static_cast<int16_t>(y);
    t.Heading[slot] = static_cast<int16_t>(heading);
    t.State[slot] = static_cast<int16_t>(state);
  }

  // Enemy `slot` is as Enemy() left it.
  void ExpectUntouched(int slot, int hp, int heading = 123) {
    EXPECT_EQ(g.EnemyTable.Hp[slot], hp);
    EXPECT_EQ(g.EnemyTable.Heading[slot], heading);
    EXPECT_EQ(g.EnemyTable.State[slot], 1);
    EXPECT_EQ(g.EnemyTable.Anim[slot], 3);
  }

  // Here hp is what remains after the hit, and heading is the way the enemy has been turned. The
  // animation must have restarted at 0.
  void ExpectHit(int slot, int hp, int heading) {
    EXPECT_EQ(g.EnemyTable.Hp[slot], hp);
    EXPECT_EQ(g.EnemyTable.Heading[slot], heading);
    EXPECT_EQ(g.EnemyTable.State[slot], 2);
    EXPECT_EQ(g.EnemyTable.Anim[slot], 0);
  }

  GameRig rig;
  // Bound to the game inside rig, so rig has to stay declared above it: members are initialised in
  // declaration order.
  Game& g = *rig.game;
  int tones = 0;
};

// --- Firing ------------------------------------------------------------------

struct FireCase {
  int weapon, cooldown, sound_tones;
};

// The new shot takes the lowest free slot, 12 units ahead of the player; the
// cooldown decides whether the next frame can fire again. Lift is drawn
// first, then weapon 2's spread, then the sound's numbers.
TEST_F(WeaponsTest, FiringFillsTheLowestFreeSlotAndSetsTheCooldown) {
  const FireCase cases[] = {{1, 4, 72}, {2, 0, 16}, {3, 8, 76}};
  for (const FireCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon);
    Reseed(kSeed);
    tones = 0;
    // Slots 3 and 4 may still hold the previous weapon's shots, so all but the first two are freed
    // again. Slot 2 then becomes an impact, which must count as busy just like a shot in flight,
    // leaving 3 as the lowest free slot.
    for (int s = 1; s <= 9; ++s) g.ShotTable.State[s] = s <= 2 ? int16_t{1} : int16_t{0};
    g.ShotTable.State[2] = 2;
    g.PlayerWeapon = static_cast<int16_t>(c.weapon);
    g.PlayerX = 333;
    g.PlayerY = 250;
    g.PlayerHeading = 30;
    g.FireCooldown = 0;
    g.FireWeapon();

    Draws r(kSeed);
    const int lift = r.Below(3) - 1;
    // The second number is drawn for weapon 2 alone; drawing it for the others would put the seed
    // comparison below out of step. The heading ranges from 22 to 38.
    const int heading = c.weapon == 2 ? 30 + 4 * r.Below(5) - 8 : 30;
    // Weapon 1's sound queues 72 tones without drawing a number, while the other two draw one per
    // tone.
    r.Skip(c.weapon == 1 ? 0 : c.sound_tones);
    EXPECT_EQ(g.ShotTable.State[3], 1);
    EXPECT_EQ(g.ShotTable.Weapon[3], c.weapon);
    EXPECT_EQ(g.ShotTable.X[3], 339);  // 333 + 12 sin 30
    EXPECT_EQ(g.ShotTable.Y[3], 260);  // 250 + 10.39
    EXPECT_EQ(g.ShotTable.Lift[3], lift);
    EXPECT_EQ(g.ShotTable.Heading[3], heading);
    EXPECT_EQ(g.FireCooldown, c.cooldown);
    EXPECT_EQ(tones, c.sound_tones);
    EXPECT_EQ(rig.platform.system.Seed(), r.Seed());

    g.FireWeapon();  // the next frame, before the key handling lowers the cooldown
    EXPECT_EQ(g.ShotTable.State[4], c.cooldown == 0 ? 1 : 0);
  }
}

TEST_F(WeaponsTest, WithEveryShotSlotBusyNothingHappens) {
  // 1 + s % 3 gives the states 2, 3, 1 in turn, so impacts and pending blasts are shown to hold
  // their slots as well as shots in flight.
  for (int s = 1; s <= 9; ++s) Shot(s, 1, 100 + s, 100, 0, 1 + s % 3);
  const ShotSlots before = g.ShotTable;
  const uint32_t seed = rig.platform.system.Seed();
  g.PlayerWeapon = 3;
  g.FireCooldown = 0;
  g.FireWeapon();
  EXPECT_EQ(g.FireCooldown, 0);
  EXPECT_EQ(tones, 0);
  EXPECT_EQ(rig.platform.system.Seed(), seed);
  EXPECT_EQ(g.ShotTable.State, before.State);
  EXPECT_EQ(g.ShotTable.X, before.X);
}

// -8..+8 in steps of 4, from the second draw, wrapped below 0.
TEST_F(WeaponsTest, MachineGunSpreadIsTheDrawAfterTheLift) {
  std::set<int> spreads;
  for (int seed = 0; seed < 60; ++seed) {
    Reseed(seed);
    // Weapon 2 leaves the cooldown at 0, so freeing the slot is enough for the next seed's shot to
    // land in slot 1 again.
    g.ShotTable.State[1] = 0;
    g.PlayerWeapon = 2;
    g.PlayerHeading = 2;
    g.FireWeapon();
    Draws r(seed);
    r.Skip(1);
    const int spread = 4 * r.Below(5) - 8;
    spreads.insert(spread);
    // From heading 2 a spread of -8 gives -6, stored as 354. Adding 360 before the remainder keeps
    // it from going negative in C++.
    EXPECT_EQ(g.ShotTable.Heading[1], (2 + spread + 360) % 360) << "seed " << seed;
  }
  EXPECT_EQ(spreads, (std::set<int>{-8, -4, 0, 4, 8}));
}

// --- Flight and direct hits ----------------------------------------------------

struct WeaponCase {
  // The box is a half-width tested on each axis separately, and an offset equal to it is already
  // outside.
  int weapon, box, speed, damage;
};
constexpr WeaponCase kWeaponCases[] = {{1, 19, 26, 18}, {2, 18, 24, 9}, {3, 20, 20, 0}};

// A shot inside an enemy's box hits it where it stands; one just outside
// moves on by the weapon's speed.
TEST_F(WeaponsTest, ShotsHitBeforeMovingOrFlyOnByTheirSpeed) {
  for (const WeaponCase& c : kWeaponCases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon);
    Reseed(kSeed);
    Shot(2, c.weapon, 250, 350, 90, 1);
    // Just inside on both axes at once: for weapon 1 that is 18 and 18, about 25 units away in a
    // straight line, yet still a hit because the box is square.
    Enemy(4, 250 + c.box - 1, 350 - (c.box - 1), 50);
    g.UpdatePlayerShots();
    EXPECT_EQ(g.ShotTable.State[2], 2);
    EXPECT_EQ(g.ShotTable.X[2], 250);
    EXPECT_EQ(g.ShotTable.Y[2], 350);
    Draws r(kSeed);
    if (c.weapon == 1) ExpectHit(4, 32, 90);
    // One draw picks 20, 90 or 160, and 50 - 9 leaves 41. Weapons 1 and 3 draw nothing on a hit,
    // which the seed check after these lines confirms.
    if (c.weapon == 2) ExpectHit(4, 41, 90 + 70 * r.Below(3) - 70);
    if (c.weapon == 3) ExpectUntouched(4, 50);
    EXPECT_EQ(rig.platform.system.Seed(), r.Seed());

    // The first half left this slot as an impact, which would not move, so the shot is set up
    // afresh.
    Shot(2, c.weapon, 250, 350, 90, 1);
    Enemy(4, 250 + c.box, 350, 50);
    g.UpdatePlayerShots();
    EXPECT_EQ(g.ShotTable.State[2], 1);
    EXPECT_EQ(g.ShotTable.X[2], 250 + c.speed);
    EXPECT_EQ(g.ShotTable.Y[2], 350);
    ExpectUntouched(4, 50);
  }
}

TEST_F(WeaponsTest, MachineGunTurnsTheEnemyStraightOrSeventyDegreesAside) {
  std::set<int> headings;
  for (int seed = 0; seed < 40; ++seed) {
    Reseed(seed);
    Shot(1, 2, 250, 350, 30, 1);
    Enemy(1, 250, 350, 50);
    g.UpdatePlayerShots();
    Draws r(seed);
    // From heading 30 the three outcomes are -40, stored as 320, then 30 and 100. The set at the
    // end makes sure that the 40 seeds reached each of them.
    const int want = (30 + 70 * r.Below(3) - 70 + 360) % 360;
    EXPECT_EQ(g.EnemyTable.Heading[1], want) << "seed " << seed;
    headings.insert(g.EnemyTable.Heading[1]);
  }
  EXPECT_EQ(headings, (std::set<int>{320, 30, 100}));
}

// Corpses and the dying are passed over; of the live ones the lowest slot
// takes the shot.
TEST_F(WeaponsTest, OnlyTheLowestLiveEnemyInTheBoxIsHit) {
  Enemy(1, 250, 350, 0);
  Enemy(2, 255, 345, -4);
  Enemy(3, 260, 350, 30);
  Enemy(5, 250, 360, 30);
  Shot(1, 1, 250, 350, 90, 1);
  g.UpdatePlayerShots();
  ExpectUntouched(1, 0);
  ExpectUntouched(2, -4);
  ExpectHit(3, 12, 90);
  ExpectUntouched(5, 30);

  Enemy(3, 260, 350, 0);
  Enemy(5, 250, 360, 0);
  Shot(1, 1, 250, 350, 90, 1);
  g.UpdatePlayerShots();
  EXPECT_EQ(g.ShotTable.State[1], 1) << "flies through the dead";
  EXPECT_EQ(g.ShotTable.X[1], 276);
}

struct WallCase {
  const char* name;
  int y, state, want_y;
};

// Heading 0 towards the wall on the cell's +Y side; margin 3 puts the line
// at 197.
TEST_F(WeaponsTest, ShotsStopAtWallsWithMarginThree) {
  Walls({{3, 4}});
  // Weapon 1 moves 26 a frame: 171 + 26 = 197 lands exactly on the line and already counts as an
  // impact, 170 + 26 = 196 flies on, and 180 + 26 = 206 is pulled back to 197.
  const WallCase cases[] = {
      {"reaches the margin line", 171, 1, 197},
      {"ends one short of it", 170, 1, 196},
      {"well past it, clamped", 180, 1, 197},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    Shot(1, 1, 150, c.y, 0, 1);
    g.UpdatePlayerShots();
    EXPECT_EQ(g.ShotTable.Y[1], c.want_y);
    EXPECT_EQ(g.ShotTable.X[1], 150);
    EXPECT_EQ(g.ShotTable.State[1], c.want_y == 197 ? 2 : 1);
  }
}

TEST_F(WeaponsTest, FreeAndImpactShotsAreLeftToTheFrameStep) {
  Enemy(1, 250, 350, 50);
  for (int state : {0, 2}) {
    // The shot lies right on a live enemy, so treating either state as a shot in flight would show
    // as a hit.
    Shot(1, 1, 250, 350, 90, state);
    g.UpdatePlayerShots();
    EXPECT_EQ(g.ShotTable.State[1], state);
    EXPECT_EQ(g.ShotTable.X[1], 250);
    ExpectUntouched(1, 50);
  }
}

// --- The rocket blast -------------------------------------------------------------

struct BlastCase {
  const char* name;
  int dx, dy;  // enemy minus blast
  // An initializer_list does not own its elements. They live as long as the cases array that is
  // initialised with them, so a case must not be copied to somewhere that outlives it.
  std::initializer_list<std::pair<int, int>> walls;
  int hp;       // before: 150
  bool thrown;  // into its hit state
  int want_hp, want_heading;
};

// The blast at (250, 350), in cell (2, 3), grid (5, 7). Toward +X the walls
// of its own cell and of the next two are (6, 7) and (8, 7).
TEST_F(WeaponsTest, BlastHitsEnemiesInReachAndInSight) {
  // Damage is 100 minus half the rounded distance, halved in whole numbers: 199 gives 100 - 99 =
  // 1. Reach does not go by the rounded distance, since 199.56 still throws and 200 does not. The
  // headings point from blast to enemy and match a linear rule within each eighth of a turn:
  // (-120, -90) gives 270 - 45 * 90 / 120 = 236, where the true angle is about 233.
  const BlastCase cases[] = {
      {"at the blast", 0, 0, {}, 150, true, 50, 0},
      {"rounded distance 199", 199, 0, {}, 150, true, 149, 90},
      {"199.56 rounds to 200: no damage, still thrown", 199, 15, {}, 150, true, 150, 87},
      {"200 is out of reach", 200, 0, {}, 150, false, 150, 123},
      {"behind and below: 150 units", -120, -90, {}, 150, true, 125, 236},
      {"open line to the next cell but one", 180, 0, {}, 150, true, 140, 90},
      {"a wall at the blast's cell", 180, 0, {{6, 7}}, 150, false, 150, 123},
      {"a wall at the enemy's cell", 180, 0, {{8, 7}}, 150, false, 150, 123},
      {"a corpse", 0, 0, {}, 0, false, 0, 123},
      {"a dying one", 10, 0, {}, -7, false, -7, 123},
  };
  for (const BlastCase& c : cases) {
    SCOPED_TRACE(c.name);
    g.MazeGrid.Clear();
    Walls(c.walls);
    Reseed(kSeed);
    tones = 0;
    g.PaletteDirty = 0;
    Enemy(3, 250 + c.dx, 350 + c.dy, c.hp);
    // The rocket's own heading of 45 is none of the expected ones, so a throw that followed the
    // rocket instead of the enemy's position would fail.
    Shot(1, 3, 250, 350, 45, 3);
    g.UpdatePlayerShots();
    if (c.thrown)
      ExpectHit(3, c.want_hp, c.want_heading);
    else
      ExpectUntouched(3, c.want_hp);
    // The slot is freed and the flash and sound happen whether or not the blast reached anyone.
    EXPECT_EQ(g.ShotTable.State[1], 0);
    EXPECT_EQ(g.PaletteDirty, 1);
    EXPECT_EQ(rig.platform.screen.PaletteValue(1), PackedColour(6, 4, 4));  // brightened
    EXPECT_EQ(tones, kBlastTones);
    EXPECT_EQ(g.PlayerHp, 100);
  }
}

// The rocket that struck an enemy does nothing to it directly; the blast on
// the next pass reaches it and its neighbour alike.
TEST_F(WeaponsTest, RocketStrikesThenBlastsEveryoneAround) {
  Enemy(1, 250, 350, 150);
  Enemy(2, 300, 350, 150);
  Shot(1, 3, 240, 350, 90, 1);
  g.UpdatePlayerShots();
  EXPECT_EQ(g.ShotTable.State[1], 2);
  ExpectUntouched(1, 150);
  // UpdatePlayerShots leaves an impact alone, so the test has to advance it by hand. The rocket
  // stayed at x = 240 when it struck, and the distances below are measured from there.
  g.ShotTable.State[1] = 3;  // the frame step, after drawing the impact
  g.UpdatePlayerShots();
  ExpectHit(1, 55, 90);  // 10 units: 100 - 5
  ExpectHit(2, 80, 90);  // 60 units: 100 - 30
}

struct PlayerBlastCase {
  const char* name;
  int dx, dy;  // player minus blast
  std::initializer_list<std::pair<int, int>> walls;
  bool hurt;
  int want_hp, want_knock, want_dir;
};

TEST_F(WeaponsTest, BlastHurtsThePlayerInReachAndInSight) {
  // Damage is 60 minus half the rounded distance: 100 units cost 10. The knock counts fit 1 +
  // damage / 5 in whole numbers: 60 gives 13, 10 gives 3, and even no damage gives one frame.
  const PlayerBlastCase cases[] = {
      {"point blank", 0, 0, {}, true, 40, 13, 0},
      {"rounded distance 119", 119, 0, {}, true, 99, 1, 90},
      {"119.51 rounds to 120: no damage, one frame", 119, 11, {}, true, 100, 1, 86},
      {"120 is out of reach", 120, 0, {}, false, 100, 0, 0},
      {"the next cell", 100, 0, {}, true, 90, 3, 90},
      {"a wall between", 100, 0, {{6, 7}}, false, 100, 0, 0},
  };
  for (const PlayerBlastCase& c : cases) {
    SCOPED_TRACE(c.name);
    g.MazeGrid.Clear();
    Walls(c.walls);
    Reseed(kSeed);
    tones = 0;
    g.PlayerX = static_cast<int16_t>(250 + c.dx);
    g.PlayerY = static_cast<int16_t>(350 + c.dy);
    g.PlayerHp = 100;
    g.KnockCount = 0;
    g.KnockDir = 0;
    g.HealthBarRedraw = 0;
    Shot(1, 3, 250, 350, 45, 3);
    g.UpdatePlayerShots();
    EXPECT_EQ(g.PlayerHp, c.want_hp);
    EXPECT_EQ(g.KnockCount, c.want_knock);
    EXPECT_EQ(g.KnockDir, c.want_dir);
    EXPECT_EQ(g.HealthBarRedraw, c.hurt ? 2 : 0);
    // When the player is hurt, the palette ends on the hurt colours rather than the blast's
    // brightening.
    EXPECT_EQ(rig.platform.screen.PaletteValue(1),
              c.hurt ? PackedColour(15, 2, 2) : PackedColour(6, 4, 4));
    EXPECT_EQ(tones, kBlastTones + (c.hurt ? kHurtTones : 0));
    Draws r(kSeed);
    r.Skip(kBlastTones + (c.hurt ? kHurtTones : 0));
    EXPECT_EQ(rig.platform.system.Seed(), r.Seed());
  }
}

// --- Enemy shots ---------------------------------------------------------------------

struct EnemyShotCase {
  const char* name;
  int x, y, heading, state;
  std::initializer_list<std::pair<int, int>> walls;
  int want_x, want_y, want_state;
  bool hurt;
};

// The player at (300, 300); the shot belongs to slot 5, whose owner is dead.
TEST_F(WeaponsTest, EnemyShotsHitThePlayerBeforeMovingOrFlySixteen) {
  // The box is 16 on each axis, so 15 off on both is a hit and 16 off on one is not. At the wall,
  // 190 + 16 = 206 is held at 197 and becomes an impact.
  const EnemyShotCase cases[] = {
      {"inside the box, hit where it stands", 315, 285, 200, 1, {}, 315, 285, 2, true},
      {"16 off is outside", 316, 300, 90, 1, {}, 332, 300, 1, false},
      {"moves 16 along its heading", 150, 150, 0, 1, {}, 150, 166, 1, false},
      {"stopped at a wall", 150, 190, 0, 1, {{3, 4}}, 150, 197, 2, false},
      {"no shot", 300, 300, 0, 0, {}, 300, 300, 0, false},
      {"an impact waits for the frame step", 300, 300, 0, 2, {}, 300, 300, 2, false},
      {"below 0 is no shot", 300, 300, 0, -1, {}, 300, 300, -1, false},
  };
  for (const EnemyShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    g.MazeGrid.Clear();
    Walls(c.walls);
    tones = 0;
    g.PlayerX = 300;
    g.PlayerY = 300;
    g.PlayerHp = 100;
    g.KnockCount = 0;
    g.KnockDir = 0;
    g.PaletteDirty = 0;
    g.HealthBarRedraw = 0;
    EnemySlots& t = g.EnemyTable;
    // The dead owner shows that a shot already fired keeps flying, and can still hurt, after the
    // enemy that fired it is gone.
    t.State[5] = 2;
    t.Hp[5] = 0;
    t.ShotX[5] = static_cast<int16_t>(c.x);
    t.ShotY[5] = static_cast<int16_t>(c.y);
    t.ShotHeading[5] = static_cast<int16_t>(c.heading);
    t.ShotState[5] = static_cast<int16_t>(c.state);
    g.UpdateEnemyShots();
    EXPECT_EQ(t.ShotX[5], c.want_x);
    EXPECT_EQ(t.ShotY[5], c.want_y);
    EXPECT_EQ(t.ShotState[5], c.want_state);
    EXPECT_EQ(g.PlayerHp, c.hurt ? 85 : 100);
    EXPECT_EQ(g.KnockCount, c.hurt ? 3 : 0);
    // The push follows the shot's heading, unlike a blast, which pushes along the line from its
    // centre to the player.
    EXPECT_EQ(g.KnockDir, c.hurt ? c.heading : 0);
    EXPECT_EQ(g.PaletteDirty, c.hurt ? 1 : 0);
    EXPECT_EQ(g.HealthBarRedraw, c.hurt ? 2 : 0);
    EXPECT_EQ(tones, c.hurt ? kHurtTones : 0);
  }
}

}  // namespace
}  // namespace veld
