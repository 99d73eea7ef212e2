// The whole ending on the headless host, from the launch check to the
// farewell, and one picture loaded from its four plane files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ending/ending.h"
#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// The built music and picture files, and a configuration handing over.
void FillGameDir(const test::TempDir& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM")
      fs::copy_file(e.path(), dir / name, fs::copy_options::overwrite_existing);
  }
}

// Virtual seconds of the show are reported as the counter virtual_s.
void BM_EndingShow(benchmark::State& state) {
  test::TempDir dir("bench-ending");
  FillGameDir(dir);
  uint64_t ticks = 0;
  for (auto _ : state) {
    dir.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n1\r\n");
    HeadlessHost host;
    Platform platform(host);
    platform.system.SetDirectory(dir.Path());
    Ending ending(platform);
    try {
      ending.Run();
    } catch (const ProgramEnd&) {}
    ticks = host.PlayTicks();
  }
  state.counters["virtual_s"] = static_cast<double>(ticks) / HeadlessHost::kTicksPerSecond;
}
BENCHMARK(BM_EndingShow)->Unit(benchmark::kMillisecond);

void BM_ShowPicture(benchmark::State& state) {
  test::TempDir dir("bench-picture");
  FillGameDir(dir);
  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(dir.Path());
  Ending ending(platform);
  for (auto _ : state) {
    ending.ShowPicture(1);
    benchmark::DoNotOptimize(platform.screen.PageData(0));
  }
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veld
