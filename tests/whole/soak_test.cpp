// Soak: the real programs under a storm of random keys — every key the game
// knows (walking, turning, firing, pause, settings and their digits, the
// continue answers) but the quit key — for a long stretch of virtual play,
// each run from another start clock. Nothing may crash, stop with an error
// or hang, and the configuration file must always hold four valid settings.
//
// CI runs a short soak. A long one, with sanitizers:
//   scripts/soak.sh [RUNS] [VIRTUAL_SECONDS]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "apps/programs.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

int Setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

// Four CR LF lines: wall mode 1 or 13, key mode 0 or 1, an even speed 0..18
// and a launch flag 0..2.
bool ValidConfig(const std::string& bytes) {
  std::istringstream in(bytes);
  int v[4];
  std::string rest;
  for (int& x : v) {
    std::string line;
    if (!std::getline(in, line) || line.empty() || line.back() != '\r') return false;
    line.pop_back();
    size_t used = 0;
    try {
      x = std::stoi(line, &used);
    } catch (const std::exception&) {
      return false;
    }
    if (used != line.size()) return false;
  }
  if (std::getline(in, rest)) return false;
  return (v[0] == 1 || v[0] == 13) && (v[1] == 0 || v[1] == 1) && v[2] >= 0 && v[2] <= 18 &&
         v[2] % 2 == 0 && v[3] >= 0 && v[3] <= 2;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConfigWatch : public ShellObserver {
 public:
  explicit ConfigWatch(fs::path cfg) : cfg_(std::move(cfg)) {}
  void ProgramStarted(std::string_view name) override {
    EXPECT_TRUE(ValidConfig(Read(cfg_))) << "as " << name << " started";
  }

 private:
  fs::path cfg_;
};

TEST(Soak, RandomKeysNeverCrashHangOrSpoilTheSettings) {
  static const char* const kKeys[] = {"8", "8", "8", "2", "4", "6", "1", "3", " ", " ", "5", "p",
                                      "s", "0", "1", "2", "7", "9", "y", "Y", "n", "x", "q"};
  const int runs = Setting("VELD_SOAK_RUNS", 3);
  const int seconds = Setting("VELD_SOAK_SECONDS", 240);
  uint64_t refreshes = 0;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test::TempDir dir("soak");
    for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM", "VELDRAKE.CFG"})
      fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
    const int32_t clock = (run * 7919 * 100 + 12345) % (24 * 3600 * 100);
    HeadlessHost host(clock);
    Platform platform(host);
    platform.system.SetDirectory(dir.Path());
    std::mt19937 random(static_cast<uint32_t>(run));
    std::uniform_int_distribution<size_t> pick(0, std::size(kKeys) - 1);
    std::uniform_int_distribution<int> wait(1, 20);  // display refreshes between keys
    int next = 1;
    host.SetRefreshHook([&](Platform& p) {
      if (++refreshes % 600 == 0) {
        EXPECT_TRUE(ValidConfig(Read(dir / "VELDRAKE.CFG")));
      }
      if (--next > 0) return;
      next = wait(random);
      p.system.PushKey(kKeys[pick(random)]);
    });
    host.AddKeys(1.0, " ");
    host.SetTimeLimit(seconds);
    ConfigWatch watch(dir / "VELDRAKE.CFG");
    const ShellResult result = RunShell(platform, AllPrograms(), "VELDOPEN", &watch);
    EXPECT_NE(result.how, ShellResult::How::Fatal) << result.error.message;
    EXPECT_TRUE(ValidConfig(Read(dir / "VELDRAKE.CFG")));
  }
  RecordProperty("display_refreshes", static_cast<int>(refreshes));
  std::printf("soak: %d runs of %d virtual seconds, %llu display refreshes\n", runs, seconds,
              static_cast<unsigned long long>(refreshes));
}

}  // namespace
}  // namespace veld
