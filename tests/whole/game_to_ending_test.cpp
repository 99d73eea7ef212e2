// A whole game with the real ending: the scripted player completes the
// seventh floor, the game hands over with launch flag 1, and the ending plays
// its show to the farewell and leaves flag 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ending/ending.h"
#include "ending/ending_program.h"
#include "game/core/game.h"
#include "platform/host/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "tests/support/scripted_player.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rows.h"
#include "title/title.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

test::ScriptedPlayer* g_player = nullptr;
EndingProgram* g_ending = nullptr;

std::unique_ptr<Program> MakePlayedGame(Platform& platform) {
  auto game = std::make_unique<Game>(platform);
  g_player->Watch(game.get());
  return game;
}

std::unique_ptr<Program> MakeWatchedEnding(Platform& platform) {
  g_player->Watch(nullptr);
  auto ending = std::make_unique<EndingProgram>(platform);
  g_ending = ending.get();
  return ending;
}

constexpr ProgramEntry kPrograms[] = {
    {"VELDOPEN", &MakeTitleProgram},
    {"VELDRAKE", &MakePlayedGame},
    {"VELDFINI", &MakeWatchedEnding},
};

class Started : public ShellObserver {
 public:
  void ProgramStarted(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

TEST(GameToEnding, AfterTheSeventhFloorTheEndingPlaysToTheFarewell) {
  test::TempDir dir("to-ending");
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(dir.Path());
  test::ScriptedPlayer player;
  g_player = &player;
  g_ending = nullptr;
  // The shell frees each program when it ends, so its state is read while it runs.
  float last_step = -1;
  int last_state = -1;
  host.SetRefreshHook([&](Platform& p) {
    player.Act(p);
    if (g_ending) {
      last_step = g_ending->EndingStep;
      last_state = g_ending->SceneState;
    }
  });
  host.AddKeys(1.0, " ");
  host.SetTimeLimit(3600);
  Started started;

  const ShellResult result = RunShell(platform, kPrograms, "VELDOPEN", &started);

  EXPECT_EQ(result.how, ShellResult::How::Ended);
  EXPECT_EQ(started.names, (std::vector<std::string>{"VELDOPEN", "VELDRAKE", "VELDFINI"}));
  EXPECT_EQ(last_step, 255);
  EXPECT_EQ(last_state, 10);
  EXPECT_EQ(test::RowText(platform.screen, 1), Sjis("おつかれさまでした...。"));
  EXPECT_EQ(dir.Get("VELDRAKE.CFG"), "1\r\n1\r\n0\r\n0\r\n");
  g_player = nullptr;
}

}  // namespace
}  // namespace veld
