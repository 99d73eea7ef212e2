// Whole games: from the title's space bar through all seven floors to the
// start of the ending, played by a scripted player in virtual time, with the
// configuration file checked at every program switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "platform/host/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/scripted_player.h"
#include "tests/support/temp_dir.h"
#include "title/title.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

test::ScriptedPlayer* g_player = nullptr;
int g_floors_reached = 0;
int g_deaths = 0;
Game* g_game = nullptr;

std::unique_ptr<Program> MakeWatchedGame(Platform& platform) {
  auto game = std::make_unique<Game>(platform);
  g_game = game.get();
  g_player->Watch(game.get());
  return game;
}

// The ending is not played here: reaching it is the end of the run.
class EndingReached : public Program {
 public:
  explicit EndingReached(Platform& p) : platform_(p) {}
  void Run() override { platform_.system.EndProgram(); }

 private:
  Platform& platform_;
};

std::unique_ptr<Program> MakeEndingReached(Platform& platform) {
  return std::make_unique<EndingReached>(platform);
}

constexpr ProgramEntry kPrograms[] = {
    {"VELDOPEN", &MakeTitleProgram},
    {"VELDRAKE", &MakeWatchedGame},
    {"VELDFINI", &MakeEndingReached},
};

// Records which program started and what the configuration file held then.
class Switches : public ShellObserver {
 public:
  explicit Switches(const fs::path& cfg) : cfg_(cfg) {}
  void ProgramStarted(std::string_view name) override {
    g_player->Watch(nullptr);
    g_game = nullptr;
    started.emplace_back(name);
    std::ifstream in(cfg_, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> started;
  std::vector<std::string> files;

 private:
  fs::path cfg_;
};

class WholeGame : public ::testing::TestWithParam<int> {};

TEST_P(WholeGame, TheScriptedPlayerCompletesAllSevenFloorsAndReachesTheEnding) {
  test::TempDir dir("whole");
  for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM"})
    fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
  dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");  // paint, hold-to-move, fastest

  HeadlessHost host(GetParam());
  Platform platform(host);
  platform.system.SetDirectory(dir.Path());
  test::ScriptedPlayer player;
  g_player = &player;
  g_floors_reached = 0;
  host.SetRefreshHook([&](Platform& p) {
    if (g_game) g_floors_reached = std::max<int>(g_floors_reached, g_game->Floor);
    static bool dead = false;
    if (g_game && g_game->PlayerHp <= 0 && !dead) ++g_deaths;
    dead = g_game && g_game->PlayerHp <= 0;
    player.Act(p);
  });
  host.AddKeys(1.0, " ");
  host.SetTimeLimit(3600);
  Switches switches(dir / "VELDRAKE.CFG");

  const ShellResult result = RunShell(platform, kPrograms, "VELDOPEN", &switches);

  EXPECT_EQ(result.how, ShellResult::How::Ended) << "reached floor " << g_floors_reached;
  const std::vector<std::string> want = {"VELDOPEN", "VELDRAKE", "VELDFINI"};
  EXPECT_EQ(switches.started, want);
  ASSERT_EQ(switches.files.size(), 3u);
  EXPECT_EQ(switches.files[0], "1\r\n1\r\n0\r\n0\r\n");
  EXPECT_EQ(switches.files[1], "1\r\n1\r\n0\r\n2\r\n");
  EXPECT_EQ(switches.files[2], "1\r\n1\r\n0\r\n1\r\n");
  EXPECT_GE(g_floors_reached, 7);
  RecordProperty("virtual_seconds", static_cast<int>(host.PlayTicks() / HeadlessHost::kTicksPerSecond));
  RecordProperty("deaths", g_deaths);
  g_player = nullptr;
}

INSTANTIATE_TEST_SUITE_P(StartClocks, WholeGame, ::testing::Values(0, 4321000, 7654321));

}  // namespace
}  // namespace veld
