// Whole games: from the title's space bar through all seven floors and the
// ending to its farewell, played by a scripted player in virtual time, with
// the configuration file checked at every program switch and at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rows.h"
#include "tests/support/whole_game.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

class WholeGame : public ::testing::TestWithParam<int> {};

TEST_P(WholeGame, TheScriptedPlayerCompletesAllSevenFloorsAndTheEndingPlaysToTheFarewell) {
  test::TempDir dir("whole");
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");  // paint, hold-to-move, fastest
  HeadlessHost host(GetParam());
  Platform platform(host);

  const test::WholeGameRun run = test::PlayWholeGame(dir.Path(), host, platform);

  EXPECT_EQ(run.result.how, ShellResult::How::Ended) << "reached floor " << run.floors_reached;
  const std::vector<std::string> want = {"VELDOPEN", "VELDRAKE", "VELDFINI"};
  EXPECT_EQ(run.started, want);
  ASSERT_EQ(run.files.size(), 3u);
  EXPECT_EQ(run.files[0], "1\r\n1\r\n0\r\n0\r\n");
  EXPECT_EQ(run.files[1], "1\r\n1\r\n0\r\n2\r\n");  // the title's hand-over
  EXPECT_EQ(run.files[2], "1\r\n1\r\n0\r\n1\r\n");  // the game's, after floor 7
  EXPECT_GE(run.floors_reached, 7);
  EXPECT_EQ(run.ending_step, 255);  // the whole show
  EXPECT_EQ(run.scene_state, 10);
  EXPECT_EQ(test::RowText(platform.screen, 1), Sjis("おつかれさまでした...。"));
  EXPECT_EQ(dir.Get("VELDRAKE.CFG"), "1\r\n1\r\n0\r\n0\r\n");  // the ending took its flag
  RecordProperty("virtual_seconds", static_cast<int>(run.virtual_seconds));
  RecordProperty("deaths", run.deaths);
}

INSTANTIATE_TEST_SUITE_P(StartClocks, WholeGame, ::testing::Values(0, 4321000, 7654321));

}  // namespace
}  // namespace veld
