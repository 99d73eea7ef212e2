// --timedemo of the whole game: the scripted player's run of BM_WholeGame is
// recorded once, then each iteration plays it back headless through the
// demo player, checksums and all, as veld-run --timedemo does. Read it
// beside BM_WholeGame: the difference is what recording's playback costs
// over the run itself (the player's ticks against the scripted player's).
// With VELD_BENCH_DEMO set to a file name the demo is also written there, for
// veld-run --timedemo.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_recorder.h"
#include "platform/demo/demo_writer.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_playback.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_game.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

std::string RecordWholeGame() {
  test::TempDir dir("bench-demo");
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  dir.Put("VELDRAKE.CFG", "1\r\n1\r\n0\r\n0\r\n");
  HeadlessHost host;
  DemoTextOutput output;
  DemoRecorder recorder(host, DemoHeader{0, {1, 1, 0, 0}, "VELDOPEN"}, output);
  Platform platform(recorder);
  const test::WholeGameRun run =
      test::PlayWholeGame(dir.Path(), host, platform, 3600, {}, &recorder);
  recorder.Finish(run.result);
  return output.Text();
}

void BM_TimedemoWholeGame(benchmark::State& state) {
  const std::string text = RecordWholeGame();
  if (const char* out = std::getenv("VELD_BENCH_DEMO"))
    std::ofstream(out, std::ios::binary) << text;
  std::string error;
  const std::optional<DemoHeader> header = CheckDemo(text, "whole-game", error);
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<ScratchGameDir> scratch = ScratchGameDir::Make(VELD_GAME_DIR, *header, error);
    HeadlessHost host;
    HeadlessPlayback machine(host);
    DemoTextSource source(text);
    DemoReader reader(source, AllPrograms());
    DemoPlayer player(reader, "whole-game", machine);
    Platform platform(player);
    platform.system.SetDirectory(scratch->Path());
    state.ResumeTiming();
    const ShellResult result = RunShell(platform, AllPrograms(), header->program, &player);
    if (player.Finish(result) != DemoPlayer::Outcome::Matched) state.SkipWithError("diverged");
    frames += static_cast<double>(player.Frames());
    seconds += static_cast<double>(player.PlayTicks()) / kDemoTicksPerSecond;
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.counters["virtual_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
  state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
  state.counters["demo_kB"] = static_cast<double>(text.size()) / 1000;
}
BENCHMARK(BM_TimedemoWholeGame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace veld
