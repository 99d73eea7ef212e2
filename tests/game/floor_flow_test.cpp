// The sequences around play: the floor set-up, the floor start, the death
// with its continue question, the floor's end and the hand-over to the
// ending.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/game/play_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::PlayRig;
using test::RowText;
using Phase = Game::FloorPhase;

// Floor 1 starts in cell (0, 0), where only the +y and +x sides can be open:
// the heading is the last open side, backed off 20 from each open side.
// The maze's walk never comes back to its start, so the start cell has just
// one opening.
TEST(FloorSetUp, TheFirstFloorFacesItsOpenSideBackedOffFromTheOpening) {
  for (int second = 0; second < 40; ++second) {
    SCOPED_TRACE(second);
    PlayRig play(second * 100);  // each maze is seeded from the clock
    Game& g = play.game;
    g.Floor = 0;
    g.ExitCellX = 0;
    g.ExitCellY = 0;
    g.SetUpFloor();
    const bool up = g.MazeGrid(1, 2) == 0;
    const bool right = g.MazeGrid(2, 1) == 0;
    ASSERT_TRUE(up || right);
    EXPECT_EQ(g.PlayerHeading, right ? 90 : 0);
    EXPECT_EQ(g.PlayerX, right ? 30 : 50);
    EXPECT_EQ(g.PlayerY, up ? 30 : 50);
    EXPECT_EQ(g.Floor, 1);
    EXPECT_EQ(g.ItemTable.X[1], 100 * g.ExitCellX + 50);  // the goal at the new exit
  }
}

TEST(FloorSetUp, TheWallColourIsBrownOnThePaintedFirstFloorsElseSaturated) {
  struct Case {
    int floor, wall_mode;
    bool brown;
  };
  for (const Case c : {Case{1, 1, true}, Case{2, 1, true}, Case{3, 1, false}, Case{1, 13, false}}) {
    SCOPED_TRACE(c.floor * 100 + c.wall_mode);
    PlayRig play;
    Game& g = play.game;
    g.Floor = static_cast<int16_t>(c.floor - 1);
    g.WallMode = static_cast<int16_t>(c.wall_mode);
    g.SetUpFloor();
    const PaletteEntry e = g.PaletteTable[13];
    if (c.brown) {
      EXPECT_EQ(e, (PaletteEntry{0, 7, 3}));
    } else {
      for (int16_t v : {e.G, e.R, e.B}) EXPECT_TRUE(v == 0 || v == 15);
      EXPECT_GT(e.G + e.R + e.B, 0);
    }
  }
}

TEST(FloorSetUp, AfterTheSeventhFloorTheFileGetsFlagOneAndTheEndingStarts) {
  PlayRig play;
  Game& g = play.game;
  g.Floor = 7;
  g.WallMode = 1;
  g.KeyMode = 1;
  g.Speed = 6;
  try {
    g.SetUpFloor();
    ADD_FAILURE() << "no switch";
  } catch (const ProgramSwitch& s) {
    EXPECT_EQ(s.name, "VELDFINI");
  }
  EXPECT_EQ(play.rig.dir.Get("VELDRAKE.CFG"), "1\r\n1\r\n6\r\n1\r\n");
  EXPECT_EQ(play.screen().Pixel(0, 0, 0), 0);
}

TEST(FloorStart, TheTitleShowsOverTheDropThenTheStatusFrames) {
  for (int floor : {3, 7}) {
    SCOPED_TRACE(floor);
    PlayRig play;
    Game& g = play.game;
    g.Floor = static_cast<int16_t>(floor);
    std::string title;
    play.rig.host.AddAction(0.1, [&](Platform& p) { title = RowText(p.screen, 12); });
    g.FloorStartScreen();
    EXPECT_EQ(title, floor == 7 ? std::string(30, ' ') + Sjis("Ｆｉｎａｌ ＦＬＯＯＲ.")
                                : std::string(33, ' ') + Sjis("ＦＬＯＯＲ：３"));
    // The title is gone; the map and key-help frames share its row.
    EXPECT_EQ(RowText(play.screen(), 12, 27),
              std::string(28, ' ') + Sjis("#        [８]        #"));
    EXPECT_EQ(RowText(play.screen(), 4, 34),
              Sjis("ＦＬＯＯＲ：") + Screen::ToFullWidth(std::to_string(floor)));
    EXPECT_EQ(g.EyeHeight, 20);
    EXPECT_EQ(g.HealthBarRedraw, 2);
    EXPECT_EQ(g.PaletteDirty, 1);
    EXPECT_EQ(g.Bgm.MusicTicks, 0);
    EXPECT_EQ(play.platform().music.EventState(), MusicEventState::On);
  }
}

// The death sequence's two waits each throw away what was typed before, so
// the key that dismisses the game-over line never answers the question.
struct DeathCase {
  const char* name;
  const char* first_key;
  const char* answer;
  bool continues;
};

TEST(Death, OnlyYOrCapitalYAtTheQuestionContinues) {
  const DeathCase cases[] = {
      {"y continues", "a", "y", true},
      {"Y continues", "n", "Y", true},
      {"n gives up", "y", "n", false},
      {"space gives up", "y", " ", false},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play;
    Game& g = play.game;
    g.PlayerHp = 0;
    g.PlayerX = 120;
    g.ShotTable.State[4] = 1;
    g.EnemyTable.OrbitSign[1] = 1;
    g.EnemyTable.ShotState[2] = 1;
    play.rig.host.AddKeys(3.0, c.first_key);
    play.rig.host.AddKeys(4.0, c.answer);
    bool continued = true;
    try {
      g.DeathSequence();
    } catch (const ProgramSwitch& s) {
      EXPECT_EQ(s.name, "VELDOPEN");
      continued = false;
    }
    EXPECT_EQ(continued, c.continues);
    if (!c.continues) continue;
    EXPECT_EQ(g.PlayerHp, 100);
    EXPECT_EQ(g.PlayerX, 120);
    EXPECT_EQ(g.PlayerHeading, 0);  // twice round
    EXPECT_EQ(g.EyeHeight, 56);
    EXPECT_EQ(g.ShotTable.State[4], 0);
    EXPECT_EQ(g.EnemyTable.OrbitSign[1], -1);
    EXPECT_EQ(g.EnemyTable.ShotState[2], 0);
    EXPECT_EQ(play.screen().PaletteValue(7), 0xFEE);  // restored
  }
}

TEST(Death, AContinueAtTheGoalEndsTheFloorAtTheFirstPass) {
  PlayRig play;
  Game& g = play.game;
  g.PlayerHp = 0;
  g.FloorCleared = 1;
  EXPECT_EQ(g.MainLoopPass(), Phase::Death);
  play.rig.host.AddKeys(3.0, "a");
  play.rig.host.AddKeys(4.0, "y");
  g.DeathSequence();
  g.FloorStartScreen();
  EXPECT_EQ(g.MainLoopPass(), Phase::Complete);
}

TEST(FloorComplete, TheMessageDependsOnTheFloorAndTheEyeSinksToTheFloor) {
  struct Case {
    int floor;
    const char* message;
  };
  for (const Case c : {Case{5, "Ｔｒｙ Ｎｅｘｔ！！"}, Case{6, "Ｔｒｙ Ｆｉｎａｌ！"},
                       Case{7, "Ｃｏｍｐｌｅｔｅ！！"}}) {
    SCOPED_TRACE(c.floor);
    PlayRig play;
    Game& g = play.game;
    g.Floor = static_cast<int16_t>(c.floor);
    g.FloorCompleteSequence();
    EXPECT_EQ(RowText(play.screen(), 12, 32), Sjis(c.message));
    EXPECT_EQ(g.EyeHeight, 1);
    EXPECT_EQ(g.PaletteDirty, 1);
  }
}

}  // namespace
}  // namespace veld
