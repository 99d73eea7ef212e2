// The player's controls: the key table, the knock-back pushes, firing, and
// the pick-ups after a step.
#include <gtest/gtest.h>

#include <string>

#include "platform/sjis.h"
#include "tests/game/play_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::PlayRig;
using test::RowText;

struct KeyCase {
  const char* key;
  int heading;
  int want_x, want_y, want_heading;
};

// From the centre of cell (1, 1) in an open maze.
const KeyCase kKeys[] = {
    {"8", 0, 150, 166, 0},   {"2", 0, 150, 134, 0},     {"3", 0, 166, 150, 0},
    {"1", 0, 134, 150, 0},                               // the left side-step goes along 270
    {"8", 90, 166, 150, 90}, {"3", 270, 150, 166, 270},  // 270 + 90 wraps to 0
    {"4", 0, 150, 150, 345}, {"6", 345, 150, 150, 0},   {"6", 90, 150, 150, 105},
    {"5", 0, 150, 150, 0},   {"", 0, 150, 150, 0},
};

TEST(PlayerKeys, EachKeyTurnsOrStepsAndTheBufferIsDrainedAfter) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(std::string("key '") + c.key + "' at " + std::to_string(c.heading));
    PlayRig play;
    Game& g = play.game;
    g.PlayerHeading = static_cast<int16_t>(c.heading);
    g.LastKey = c.key;
    play.platform().system.PushKey("8");
    play.platform().system.PushKey("8");
    g.HandlePlayerKey();
    EXPECT_EQ(g.PlayerX, c.want_x);
    EXPECT_EQ(g.PlayerY, c.want_y);
    EXPECT_EQ(g.PlayerHeading, c.want_heading);
    EXPECT_EQ(play.platform().system.KeysWaiting(), 0u);
    EXPECT_EQ(g.LastKey, c.key);  // only the fire key clears it
  }
}

TEST(PlayerKeys, AStepIsStoppedByTheWallsOfItsCell) {
  PlayRig play;
  Game& g = play.game;
  g.MazeGrid.Set(3, 4, 1);  // the +y wall of cell (1, 1)
  g.PlayerY = 170;
  g.LastKey = "8";
  g.HandlePlayerKey();
  EXPECT_EQ(g.PlayerY, 180);  // 20 from the wall
  g.HandlePlayerKey();
  EXPECT_EQ(g.PlayerY, 180);
}

// Both counters come down before the test, so three knock frames give two
// pushes; no key acts and no pick-up is made meanwhile.
TEST(PlayerKeys, KnockBackPushesOneFrameFewerThanItsCountAndBlocksKeys) {
  PlayRig play;
  Game& g = play.game;
  g.KnockCount = 3;
  g.KnockDir = 90;
  g.FireCooldown = 2;
  g.LastKey = "8";
  play.PutItem(1, 89, 180, 150);  // on the first push's spot
  g.PlayerHp = 40;
  play.platform().system.PushKey("4");

  g.HandlePlayerKey();
  EXPECT_EQ(g.PlayerX, 180);
  EXPECT_EQ(g.PaletteDirty, 1);
  EXPECT_EQ(play.screen().PaletteValue(0) >> 8, 15);  // the green flash
  EXPECT_EQ(play.platform().system.KeysWaiting(), 0u);
  EXPECT_EQ(g.ItemTable.State[1], 1);  // no pick-up after a push
  EXPECT_EQ(g.FireCooldown, 1);
  g.HandlePlayerKey();
  EXPECT_EQ(g.PlayerX, 210);
  EXPECT_EQ(g.PlayerY, 150);
  g.HandlePlayerKey();  // the count reaches 0: the key acts again
  EXPECT_EQ(g.PlayerX, 210);
  EXPECT_EQ(g.PlayerY, 166);
  EXPECT_EQ(g.KnockCount, 0);
}

TEST(PlayerKeys, SpaceClearsTheKeyAndFiresOnce) {
  PlayRig play;
  Game& g = play.game;
  g.LastKey = " ";
  g.HandlePlayerKey();
  EXPECT_EQ(g.LastKey, "");
  EXPECT_EQ(g.ShotTable.State[1], 1);
  EXPECT_EQ(g.FireCooldown, 4);
  g.HandlePlayerKey();  // no key now: no second shot
  EXPECT_EQ(g.ShotTable.State[2], 0);
}

TEST(PlayerKeys, ATurnMakesNoPickupAndAStepDoes) {
  PlayRig play;
  Game& g = play.game;
  play.PutItem(1, 90, 150, 150);
  g.LastKey = "6";
  g.HandlePlayerKey();
  EXPECT_EQ(g.FloorCleared, 0);
  g.LastKey = "8";
  g.PlayerHeading = 0;
  g.PlayerX = 150;
  g.PlayerY = 120;
  g.HandlePlayerKey();  // lands on y 136: 14 from the goal
  EXPECT_EQ(g.FloorCleared, 1);
  EXPECT_EQ(g.ItemTable.State[1], 1);  // the goal stays
}

struct PickupCase {
  const char* name;
  int16_t code;
  int dx, dy;  // item offset from the player
  int weapon, hp, has_map, has_radar;
  // Expected afterwards.
  int state, sprite, want_weapon, want_hp, want_map, want_radar, dirty, redraw;
};

const PickupCase kPickups[] = {
    {"reach is 15 on both axes", 89, 15, -15, 1, 40, 0, 0, 0, 89, 1, 90, 0, 0, 1, 2},
    {"16 away on one axis is out of reach", 89, 16, 0, 1, 40, 0, 0, 1, 89, 1, 40, 0, 0, 0, 0},
    {"health is capped at 100", 89, 0, 0, 1, 70, 0, 0, 0, 89, 1, 100, 0, 0, 1, 2},
    {"health at 100 stays", 89, 0, 0, 1, 100, 0, 0, 1, 89, 1, 100, 0, 0, 0, 0},
    {"a weapon is swapped for the held one", 87, 3, 3, 1, 100, 0, 0, 10, 85, 3, 100, 0, 0, 1, 0},
    {"the held weapon is left", 86, 0, 0, 2, 100, 0, 0, 1, 86, 2, 100, 0, 0, 0, 0},
    {"the map", 88, 0, 0, 1, 100, 0, 0, 0, 88, 1, 100, 1, 0, 1, 0},
    {"a second map is left", 88, 0, 0, 1, 100, 1, 0, 1, 88, 1, 100, 1, 0, 0, 0},
    {"the radar", 135, 0, 0, 1, 100, 0, 0, 0, 135, 1, 100, 0, 1, 1, 0},
    {"a second radar is left", 135, 0, 0, 1, 100, 0, 1, 1, 135, 1, 100, 0, 1, 0, 0},
    {"scenery is never taken", 29, 0, 0, 1, 100, 0, 0, 1, 29, 1, 100, 0, 0, 0, 0},
};

TEST(Pickups, EachItemHasItsOwnEffect) {
  for (const PickupCase& c : kPickups) {
    SCOPED_TRACE(c.name);
    PlayRig play;
    Game& g = play.game;
    g.PlayerWeapon = static_cast<int16_t>(c.weapon);
    g.PlayerHp = static_cast<int16_t>(c.hp);
    g.HasMap = static_cast<int16_t>(c.has_map);
    g.HasRadar = static_cast<int16_t>(c.has_radar);
    play.PutItem(3, c.code, static_cast<int16_t>(150 + c.dx), static_cast<int16_t>(150 + c.dy));
    g.CheckPickups();
    EXPECT_EQ(g.ItemTable.State[3], c.state);
    EXPECT_EQ(g.ItemTable.Sprite[3], c.sprite);
    EXPECT_EQ(g.PlayerWeapon, c.want_weapon);
    EXPECT_EQ(g.PlayerHp, c.want_hp);
    EXPECT_EQ(g.HasMap, c.want_map);
    EXPECT_EQ(g.HasRadar, c.want_radar);
    EXPECT_EQ(g.PaletteDirty, c.dirty);
    EXPECT_EQ(g.HealthBarRedraw, c.redraw);
  }
}

TEST(Pickups, TheSwapShowsTheNewNameAndTheRadarReplacesTheKeyHelp) {
  PlayRig play;
  Game& g = play.game;
  play.PutItem(1, 86, 150, 150);
  play.PutItem(2, 135, 150, 150);
  g.CheckPickups();  // both in one step, in slot order
  EXPECT_EQ(RowText(play.screen(), 20, 33), Sjis("使用武器:機関砲"));
  EXPECT_EQ(RowText(play.screen(), 8, 54), Sjis(" #####<ＲＡＤＡＲ>#####"));
}

}  // namespace
}  // namespace veld
