// A frame of play and a whole game. BM_FrameStep is one frame without its
// pacing wait (speed 0): six creatures walking a real maze far from the
// player, paint style, floor 1. BM_WholeGame plays from the title's space bar
// to the ending with the tests' scripted player and reports the display refreshes and
// the virtual seconds it played.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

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

void BuildTables(Game& g) {
  g.LoadFloorTables();
  g.SetWeaponNames();
  g.BuildWallTiles();
  g.BuildSinCos();
  g.SetBasePalette();
  g.BuildLatticePoints();
  g.BuildRotatedLattice();
  g.LoadWallRings();
}

void BM_FrameStep(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(VELD_GAME_DIR);
  auto game = std::make_unique<Game>(platform);
  Game& g = *game;
  BuildTables(g);
  g.LoadSpriteFile();
  g.Floor = 1;
  g.WallMode = 1;
  g.Speed = 0;
  g.MakeMaze(g.MazeGrid, 0, 0);
  g.PlayerX = 50;
  g.PlayerY = 50;
  g.PlayerHp = 100;
  g.PlayerWeapon = 1;
  g.EyeHeight = 20;
  g.PopulateFloor();
  platform.screen.SetWindow(-320, -200, 319, 199, false);
  for (auto _ : state) {
    g.DrawList.Count = 0;
    g.FrameStep();
    benchmark::DoNotOptimize(g.DrawList.Count);
  }
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

test::ScriptedPlayer* g_player = nullptr;

std::unique_ptr<Program> MakeWatchedGame(Platform& platform) {
  auto game = std::make_unique<Game>(platform);
  g_player->Watch(game.get());
  return game;
}

class EndingReached : public Program {
 public:
  explicit EndingReached(Platform& p) : platform_(p) {}
  void Run() override { platform_.system.EndProgram(); }

 private:
  Platform& platform_;
};

std::unique_ptr<Program> MakeEndingReached(Platform& p) {
  return std::make_unique<EndingReached>(p);
}

constexpr ProgramEntry kPrograms[] = {
    {"VELDOPEN", &MakeTitleProgram},
    {"VELDRAKE", &MakeWatchedGame},
    {"VELDFINI", &MakeEndingReached},
};

void BM_WholeGame(benchmark::State& state) {
  test::TempDir dir("bench");
  for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM"})
    fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
  double refreshes = 0, seconds = 0;
  for (auto _ : state) {
    dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");
    HeadlessHost host;
    Platform platform(host);
    platform.system.SetDirectory(dir.Path());
    test::ScriptedPlayer player;
    g_player = &player;
    host.SetRefreshHook([&](Platform& p) {
      player.Act(p);
      refreshes += 1;  // at speed 0 a frame of play waits for one
    });
    host.AddKeys(1.0, " ");
    host.SetTimeLimit(3600);
    RunShell(platform, kPrograms, "VELDOPEN");
    seconds += static_cast<double>(host.PlayTicks()) / HeadlessHost::kTicksPerSecond;
  }
  state.counters["refreshes"] = benchmark::Counter(refreshes, benchmark::Counter::kAvgIterations);
  state.counters["virtual_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace veld
