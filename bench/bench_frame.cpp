// A frame of play and a whole game. BM_FrameStep is one frame without its
// pacing wait (speed 0): six enemies walking a real maze far from the
// player, paint style, floor 1. BM_WholeGame plays from the title's space bar
// through the ending with the tests' scripted player and reports the display refreshes and
// the virtual seconds it played; BM_TimedemoWholeGame (bench_demo.cpp) plays the same run
// back from its demo, as --timedemo does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "game/core/game.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_game.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

void BM_FrameStep(benchmark::State& state) {
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(VELD_GAME_DIR);
  auto game = std::make_unique<Game>(platform);
  Game& g = *game;
  g.BuildTables();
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

// The game directory in memory when the machine has /dev/shm: the settings
// file's flush to disk is the disk's time, not the game's.
fs::path GameDirRoot() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

void BM_WholeGame(benchmark::State& state) {
  test::TempDir dir("bench", GameDirRoot());
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  double refreshes = 0, seconds = 0;
  for (auto _ : state) {
    dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");
    HeadlessHost host;
    Platform platform(host);
    const test::WholeGameRun run = test::PlayWholeGame(dir.Path(), host, platform);
    refreshes += static_cast<double>(run.refreshes);  // at speed 0, one a frame of play
    seconds += run.virtual_seconds;
  }
  state.counters["refreshes"] = benchmark::Counter(refreshes, benchmark::Counter::kAvgIterations);
  state.counters["virtual_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace veld
