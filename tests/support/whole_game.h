// One whole game in virtual time: the title's space bar at one second, the
// scripted player at every display refresh, through the seven floors and the
// ending to its farewell, or to the time limit.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ending/ending.h"
#include "game/core/game.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/scripted_player.h"
#include "title/title.h"

namespace veld::test {

struct WholeGameRun {
  ShellResult result;
  std::vector<std::string> started;  // every program, in order
  std::vector<std::string> files;    // VELDRAKE.CFG as each program started
  int floors_reached = 0;
  int deaths = 0;
  uint64_t refreshes = 0;
  double virtual_seconds = 0;
  float ending_step = -1;  // the ending's last chunk count and scene state seen
  int scene_state = -1;
};

namespace whole_game {

// The shell makes programs through plain functions, so the run in progress
// is found here.
struct Current {
  ScriptedPlayer* player = nullptr;
  Game* game = nullptr;
  Ending* ending = nullptr;
};
inline Current current;

inline std::unique_ptr<Program> MakeWatchedGame(Platform& platform) {
  auto game = std::make_unique<Game>(platform);
  current.game = game.get();
  current.player->Watch(game.get());
  return game;
}

inline std::unique_ptr<Program> MakeWatchedEnding(Platform& platform) {
  auto ending = std::make_unique<Ending>(platform);
  current.ending = ending.get();
  return ending;
}

inline constexpr ProgramEntry kPrograms[] = {
    {"VELDOPEN", &MakeTitleProgram},
    {"VELDRAKE", &MakeWatchedGame},
    {"VELDFINI", &MakeWatchedEnding},
};

class Switches : public ShellObserver {
 public:
  Switches(const std::filesystem::path& cfg, WholeGameRun& run, ShellObserver* next)
      : cfg_(cfg), run_(run), next_(next) {}
  void ProgramStarted(std::string_view name) override {
    if (next_) next_->ProgramStarted(name);
    current.player->Watch(nullptr);
    current.game = nullptr;
    current.ending = nullptr;
    run_.started.emplace_back(name);
    std::ifstream in(cfg_, std::ios::binary);
    run_.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path cfg_;
  WholeGameRun& run_;
  ShellObserver* next_;
};

}  // namespace whole_game

// What a test adds to a run, at every display refresh: `watch` sees the
// machine; `intervene` may act on the game being played, and when it returns
// true the scripted player types nothing this time.
struct WholeGameHooks {
  std::function<void(const Platform&)> watch;
  std::function<bool(Platform&, Game&)> intervene;
};

// Plays in `dir`, which holds the data files and VELDRAKE.CFG. The platform
// is the caller's, so the screen can be read afterwards; it may stand on a
// demo recorder over `host`, which then also sees every program start.
inline WholeGameRun PlayWholeGame(const std::filesystem::path& dir, HeadlessHost& host,
                                  Platform& platform, double time_limit_seconds = 3600,
                                  const WholeGameHooks& hooks = {}, ShellObserver* also = nullptr) {
  using namespace whole_game;
  WholeGameRun run;
  platform.system.SetDirectory(dir);
  ScriptedPlayer player;
  current.player = &player;
  bool dead = false;
  host.SetRefreshHook([&](Platform& p) {
    ++run.refreshes;
    if (Game* g = current.game) {
      run.floors_reached = std::max<int>(run.floors_reached, g->Floor);
      if (g->PlayerHp <= 0 && !dead) ++run.deaths;
      dead = g->PlayerHp <= 0;
    }
    // The shell frees each program when it ends, so its state is read now.
    if (Ending* e = current.ending) {
      run.ending_step = e->EndingStep;
      run.scene_state = e->SceneState;
    }
    if (hooks.watch) hooks.watch(p);
    if (hooks.intervene && current.game && hooks.intervene(p, *current.game)) return;
    player.Act(p);
  });
  host.AddKeys(1.0, " ");
  host.SetTimeLimit(time_limit_seconds);
  Switches switches(dir / "VELDRAKE.CFG", run, also);
  run.result = RunShell(platform, kPrograms, "VELDOPEN", &switches);
  run.virtual_seconds = static_cast<double>(host.PlayTicks()) / HeadlessHost::kTicksPerSecond;
  current = {};
  return run;
}

}  // namespace veld::test
