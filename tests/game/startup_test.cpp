// The game's start-up: the launch-flag hand-over, the loading message, the
// data files and their failures, the tables, the palette and the game start.
#include <gtest/gtest.h>

#include <cmath>

#include "data/trig_tables.h"
#include "game/core/game.h"
#include "platform/sjis.h"
#include "tests/game/game_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::ConfigText;
using test::GameRig;
using test::MusicText;
using test::Outcome;
using test::PlainSpriteLine;
using test::RowText;
using test::SpriteText;

TEST(GameLaunchFlag, OnlyFlagTwoStartsTheGameOtherwiseTheTitleWithTheFileUntouched) {
  for (int flag : {0, 1, 3, -1}) {
    SCOPED_TRACE(flag);
    GameRig rig;
    rig.WriteGoodFiles();
    const std::string config = ConfigText(1, 1, 18, flag);
    rig.dir.Put("VELDRAKE.CFG", config);
    Outcome out = rig.Run();
    ASSERT_EQ(out.switched_to, "VELDOPEN");
    EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), config);
    EXPECT_EQ(RowText(rig.platform.screen, 12), "");  // nothing loaded
    EXPECT_EQ(rig.platform.screen.ColourMode(), 0);   // selected before the check
  }
}

// The flag goes back to 0 before anything is loaded, and the loading message
// is up: a missing music file stops the game right after both.
TEST(GameLaunchFlag, FlagTwoIsRewrittenAsZeroAndTheLoadingMessageShown) {
  GameRig rig;
  rig.dir.Put("VELDRAKE.CFG", ConfigText(1, 1, 18, 2));
  Outcome out = rig.Run();
  ASSERT_TRUE(out.error);
  EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), "1\r\n1\r\n18\r\n0\r\n");
  const Screen& screen = rig.platform.screen;
  EXPECT_EQ(RowText(screen, 12, 28), Sjis("ＮＯＷ ＬＯＡＤＩＮＧ..."));
  EXPECT_EQ(RowText(screen, 12, 1).substr(0, 27), std::string(27, ' '));
  EXPECT_EQ(screen.Cell(12, 28).colour, 7);
  EXPECT_EQ(screen.CursorRow(), 13);  // printed with a line end
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.ColourMode(), 0);
}

TEST(GameLaunchFlag, MissingConfigurationIsTheFileNotFoundError) {
  GameRig rig;
  Outcome out = rig.Run();
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, 53);
}

struct BadFileCase {
  const char* name;
  const char* file;
  int lines;  // -1: no file
  int code;
  const char* message;
};

TEST(GameDataFiles, MissingOrShortFilesStopWithThePlatformsMessage) {
  const BadFileCase cases[] = {
      {"music missing", "VELDRAKE.BGM", -1, 53, "ファイルが見つかりません(ERR=53)"},
      {"music of three tunes", "VELDRAKE.BGM", 3, 62, "ファイルの終わりに達しました(ERR=62)"},
      {"sprites missing", "VELDRAKE.DAT", -1, 53, "ファイルが見つかりません(ERR=53)"},
      {"sprites of 134 lines", "VELDRAKE.DAT", 134, 62, "ファイルの終わりに達しました(ERR=62)"},
      {"empty sprite file", "VELDRAKE.DAT", 0, 62, "ファイルの終わりに達しました(ERR=62)"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    rig.WriteGoodFiles();
    std::filesystem::remove(rig.dir.Path() / c.file);
    if (c.lines >= 0) {
      bool music = std::string(c.file) == "VELDRAKE.BGM";
      rig.dir.Put(c.file, music ? MusicText(c.lines) : SpriteText(c.lines, PlainSpriteLine));
    }
    Outcome out = rig.Run();
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, c.code);
    EXPECT_EQ(out.error->message, Sjis(c.message));
    EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), "13\r\n0\r\n4\r\n0\r\n");
  }
}

// Runs a complete start-up from good files and stops at the first "e".
class GameStarted : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.WriteGoodFiles();
    rig.dir.Put("VELDRAKE.CFG", ConfigText(1, 1, 6, 2));
    rig.host.AddKeys(1.0, "e");
    outcome = rig.Run();
    ASSERT_EQ(outcome.switched_to, "VELDOPEN");
  }
  GameRig rig;
  Outcome outcome;
};

TEST_F(GameStarted, TakesTheSettingsAndPlaysTheFirstFloor) {
  const Game& g = *rig.game;
  EXPECT_EQ(g.WallMode, 1);
  EXPECT_EQ(g.KeyMode, 1);
  EXPECT_EQ(g.Speed, 6);
  EXPECT_EQ(g.Floor, 1);
  EXPECT_EQ(g.PlayerHp, 100);
  EXPECT_EQ(g.PlayerWeapon, 1);
  EXPECT_EQ(g.HasRadar, 0);
  EXPECT_EQ(g.HasMap, 0);
  EXPECT_EQ(g.FloorCleared, 0);
  EXPECT_EQ(g.EyeHeight, 20);
  EXPECT_EQ(rig.platform.music.EventState(), MusicEventState::On);  // the floor tune
  // Floor 1 is carved from cell (0, 0); the exit is its farthest cell.
  EXPECT_EQ(g.MazeGrid(1, 1), 0);
  int farthest = 0;
  for (int gy = 1; gy <= 13; gy += 2)
    for (int gx = 1; gx <= 13; gx += 2) farthest = std::max<int>(farthest, g.MazeGrid(gx, gy));
  EXPECT_EQ(g.MazeGrid(2 * g.ExitCellX + 1, 2 * g.ExitCellY + 1), farthest);
  // Backed off 20 from the start cell's opening.
  EXPECT_EQ(g.PlayerX + g.PlayerY, 80);
  EXPECT_EQ(RowText(rig.platform.screen, 4, 34), Sjis("ＦＬＯＯＲ：１"));
}

// The first pass of play restored the dimmed palette; entry 13 is the paint
// style's wall colour of the first floors.
TEST_F(GameStarted, SixteenColoursWithTheBasePalette) {
  const int expected[16] = {0x000, 0x322, 0x544, 0x766, 0x988, 0xBAA, 0xDCC, 0xFEE,
                            0xC64, 0xA42, 0xE8A, 0xC68, 0xC00, 0x073, 0xFF8, 0xF44};
  const Screen& screen = rig.platform.screen;
  EXPECT_EQ(screen.ColourMode(), 3);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(screen.PaletteValue(i), expected[i]);
    const PaletteEntry& e = rig.game->PaletteTable[i];
    EXPECT_EQ(e.Packed(), expected[i]);
  }
}

// Both files are read, and every table is the one BuildTables builds (the
// tables' own tests check their contents); only the wall colour, entry 13,
// is the floor's.
TEST_F(GameStarted, ReadsBothFilesAndBuildsEveryTable) {
  const Game& g = *rig.game;
  EXPECT_EQ(g.MusicChunks[4][2], "o3d ");
  EXPECT_EQ(g.SpriteTable[1][0][0], 1);
  EXPECT_EQ(g.SpriteTable[kSprites][8][15], kSprites % 16);

  GameRig fresh;
  Game& built = *fresh.game;
  built.BuildTables();
  EXPECT_EQ(g.ItemCodesByFloor, built.ItemCodesByFloor);
  EXPECT_EQ(g.EnemyTypesByFloor, built.EnemyTypesByFloor);
  EXPECT_EQ(g.WeaponNames, built.WeaponNames);
  EXPECT_EQ(g.WallTiles, built.WallTiles);
  EXPECT_EQ(g.SinTable, built.SinTable);
  EXPECT_EQ(g.CosTable, built.CosTable);
  EXPECT_EQ(g.LatticePoints, built.LatticePoints);
  EXPECT_EQ(g.RotatedLattice, built.RotatedLattice);
  EXPECT_EQ(g.WallRings, built.WallRings);
  for (int i = 0; i < 16; ++i) {
    if (i == 13) continue;
    EXPECT_EQ(g.PaletteTable[i], built.PaletteTable[i]) << i;
  }
}

TEST_F(GameStarted, SineAndCosineAreComputedWithFourEntriesForcedToZero) {
  const Game& g = *rig.game;
  EXPECT_EQ(g.SinTable[0], 0.0f);
  EXPECT_EQ(g.SinTable[180], 0.0f);
  EXPECT_EQ(g.CosTable[90], 0.0f);
  EXPECT_EQ(g.CosTable[270], 0.0f);
  EXPECT_EQ(g.CosTable[180], std::cos(180 * 0.0174532f));
  EXPECT_EQ(g.SinTable[270], std::sin(270 * 0.0174532f));
  EXPECT_EQ(g.SinTable[30], std::sin(30 * 0.0174532f));
  EXPECT_NE(std::sin(180 * 0.0174532f), 0.0f);  // why the entry is forced
}

// Keys come half a second apart: every frame throws away what waits beyond
// its one key. A key typed during the pause ends it and is not a command.
TEST(GameQuit, OnlyEInEitherCaseLeavesForTheTitle) {
  struct Case {
    const char* keys;
    bool leaves;
  } cases[] = {{"e", true}, {"E", true}, {"x8 pqE", true}, {"q", false}, {"pE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    GameRig rig;
    rig.WriteGoodFiles();
    for (size_t k = 0; c.keys[k] != 0; ++k)
      rig.host.AddKeys(1.0 + 0.5 * static_cast<double>(k), std::string(1, c.keys[k]));
    Outcome out = rig.Run(6);
    EXPECT_EQ(out.switched_to.has_value(), c.leaves);
    EXPECT_EQ(out.time_limit, !c.leaves);
  }
}

}  // namespace
}  // namespace veld
