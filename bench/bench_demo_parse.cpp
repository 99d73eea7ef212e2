// How fast a demo file is checked, as a playback checks it before it
// starts: the worst rate over the fuzz corpus (small files, where setting up
// costs most), the rate of a long recording, and how soon a flood of cheap
// tokens is refused (100 MB of `r`, or of `t` without an end line: once
// minutes, now refused within the first megabytes or at a day of machine
// time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_recorder.h"
#include "platform/demo/demo_writer.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The seconds one check of the text takes, over enough repeats to time it.
double CheckSeconds(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  int repeats = 0;
  std::chrono::duration<double> spent{};
  do {
    std::string error;
    benchmark::DoNotOptimize(CheckDemo(text, "corpus", error));
    spent = std::chrono::steady_clock::now() - start;
    ++repeats;
  } while (spent.count() < 0.002);
  return spent.count() / repeats;
}

// The worst rate of all is a file of a byte or two, where the check's own
// cost of a few microseconds is all there is: the slowest check and the
// worst rate of the files of 256 bytes or more are given beside it.
void BM_DemoCheckCorpusWorstRate(benchmark::State& state) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& e :
       fs::directory_iterator(fs::path(VELD_SOURCE_DIR) / "tests/fuzz/corpus/demo"))
    if (e.is_regular_file() && e.file_size() > 0)
      files.emplace_back(e.path().filename().string(), ReadBytes(e.path()));
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  double worst = kInfinity, worst_larger = kInfinity, slowest = 0;
  std::string worst_name;
  for (auto _ : state) {
    for (const auto& [name, text] : files) {
      const double seconds = CheckSeconds(text);
      const double rate = static_cast<double>(text.size()) / seconds;
      slowest = std::max(slowest, seconds);
      if (text.size() >= 256) worst_larger = std::min(worst_larger, rate);
      if (rate < worst) {
        worst = rate;
        worst_name = name;
      }
    }
  }
  state.counters["worst_MB_per_s"] = worst / 1e6;
  state.counters["worst_MB_per_s_256B_up"] = worst_larger / 1e6;
  state.counters["slowest_check_us"] = slowest * 1e6;
  state.counters["files"] = static_cast<double>(files.size());
  state.SetLabel("worst: " + worst_name);
}
BENCHMARK(BM_DemoCheckCorpusWorstRate)->Unit(benchmark::kMillisecond)->Iterations(1);

// An hour of the title, recorded: a long demo as a player makes one.
std::string RecordedHour() {
  test::TempDir dir("bench-parse");
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR))
    if (e.path().has_extension() && e.path().filename() != "VELDRAKE.CFG")
      fs::copy_file(e.path(), dir / e.path().filename());
  dir.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  HeadlessHost host;
  host.SetTimeLimit(3600);
  DemoTextOutput output;
  DemoRecorder recorder(host, DemoHeader{}, output);
  Platform platform(recorder);
  platform.system.SetDirectory(dir.Path());
  recorder.Finish(RunShell(platform, AllPrograms(), "VELDOPEN", &recorder));
  return output.Text();
}

void BM_DemoCheckRecordedHour(benchmark::State& state) {
  const std::string text = RecordedHour();
  for (auto _ : state) {
    std::string error;
    if (!CheckDemo(text, "hour", error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["demo_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_DemoCheckRecordedHour)->Unit(benchmark::kMillisecond);

// A demo's header, then one token over and over to `size` bytes, made as
// they are read.
class Flood final : public DemoSource {
 public:
  Flood(std::string token, size_t size) : token_(std::move(token)), size_(size) {}
  size_t Read(char* data, size_t size) override {
    size_t n = 0;
    for (; n < size && done_ < size_; ++n, ++done_)
      data[n] =
          done_ < kHead.size() ? kHead[done_] : token_[(done_ - kHead.size()) % token_.size()];
    return n;
  }
  size_t Done() const { return done_; }

 private:
  static constexpr std::string_view kHead =
      "VELDDEMO 1\nclock 00:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n";
  std::string token_;
  size_t size_, done_ = 0;
};

void BM_DemoRefuseFlood(benchmark::State& state, const char* token) {
  double read = 0;
  for (auto _ : state) {
    Flood flood(token, 100'000'000);
    try {
      DemoReader reader(flood, AllPrograms());
      for (DemoEvent e; reader.Next(e);) {}
      state.SkipWithError("a flood was read to its end");
    } catch (const DemoError& e) {
      state.SetLabel(e.what.substr(0, 60));
    }
    read = static_cast<double>(flood.Done());
  }
  state.counters["MB_read_before_refused"] = read / 1e6;
}
BENCHMARK_CAPTURE(BM_DemoRefuseFlood, refreshes, "r ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DemoRefuseFlood, ticks_no_end, "t\n")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veld
