// Resident memory per hour of demo, recorded and played back: two hours of
// the title's machine time are recorded headless into a demo file, as
// veld-run --record does, then played back from that file, as --playdemo
// does; the headless host runs them as fast as the machine can. The resident
// set is sampled every machine minute, and the growth after the first ten
// minutes (buffers, screens and the music settle by then) is reported per
// hour: a recorder or player that kept what it had written or read would
// grow with the demo (target: under 1 MB an hour).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_recorder.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_playback.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMinute = 600 * 60;
constexpr uint64_t kSettled = 10 * kMinute;
constexpr double kHours = 2;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The resident set every machine minute, from the moment the run settled.
class Growth {
 public:
  void Sample(uint64_t ticks) {
    if (ticks % kMinute != 0 || ticks < kSettled) return;
    const double now = ResidentMegabytes();
    if (ticks == kSettled) settled_ = now;
    peak_ = std::max(peak_, now);
    last_tick_ = ticks;
  }
  double PerHour() const {
    const double hours = static_cast<double>(last_tick_ - kSettled) / (kMinute * 60);
    return hours > 0 ? (peak_ - settled_) / hours : 0;
  }
  double Peak() const { return peak_; }

 private:
  double settled_ = 0, peak_ = 0;
  uint64_t last_tick_ = kSettled;
};

void CopyDataFiles(const test::TempDir& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
  dir.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
}

Growth Record(const test::TempDir& dir, const fs::path& file) {
  std::string error;
  std::unique_ptr<RecordingFile> recording = RecordingFile::Open(file, error);
  HeadlessHost host;
  Growth growth;
  host.SetTimeLimit(kHours * 3600);
  host.SetTickHook([&](Platform&) { growth.Sample(host.PlayTicks()); });
  DemoRecorder recorder(host, DemoHeader{}, *recording);
  Platform platform(recorder);
  platform.system.SetDirectory(dir.Path());
  recorder.Finish(RunShell(platform, AllPrograms(), "VELDOPEN", &recorder));
  if (!recording->Commit(error)) throw std::runtime_error(error);
  return growth;
}

Growth Play(const fs::path& file, bool& matched) {
  std::string error;
  std::unique_ptr<DemoFile> demo = DemoFile::Open(file, error);
  if (!demo) throw std::runtime_error(error);
  std::unique_ptr<ScratchGameDir> scratch =
      ScratchGameDir::Make(VELD_GAME_DIR, demo->Header(), error);
  HeadlessHost host;
  Growth growth;
  host.SetTickHook([&](Platform&) { growth.Sample(host.PlayTicks()); });
  HeadlessPlayback machine(host);
  DemoPlayer player(demo->Reader(), file.string(), machine);
  Platform platform(player);
  platform.system.SetDirectory(scratch->Path());
  const ShellResult result = RunShell(platform, AllPrograms(), demo->Header().program, &player);
  matched = player.Finish(result) == DemoPlayer::Outcome::Matched;
  return growth;
}

void BM_DemoMemoryPerHour(benchmark::State& state) {
  test::TempDir dir("bench-memory");
  CopyDataFiles(dir);
  const fs::path file = dir / "hours.dem";
  for (auto _ : state) {
    const Growth recorded = Record(dir, file);
    bool matched = false;
    const Growth played = Play(file, matched);
    if (!matched) state.SkipWithError("the playback diverged");
    state.counters["record_MB_per_h"] = recorded.PerHour();
    state.counters["play_MB_per_h"] = played.PerHour();
    state.counters["peak_MB"] = std::max(recorded.Peak(), played.Peak());
    state.counters["demo_MB_per_h"] = static_cast<double>(fs::file_size(file)) / 1e6 / kHours;
  }
}
BENCHMARK(BM_DemoMemoryPerHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace veld
