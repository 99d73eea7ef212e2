// Replays: committed key scripts, each with its start clock and settings,
// played through the real programs in virtual time. At every checkpoint the
// text layer and a hash of what the screen shows must match the recorded
// expectation, so any change of the game's behaviour shows, named by the
// first checkpoint that differs.
//
// To re-record after an intended change:
//   VELD_RECORD_REPLAYS=1 build/tests/veld_whole_tests --gtest_filter='Scripts/Replay*'
// rewrites tests/replays/*.expected; look at the difference before committing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/programs.h"
#include "platform/compose.h"
#include "platform/host/common/text_output.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "tests/support/replay_checkpoint.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

const fs::path kReplays = fs::path(VELD_SOURCE_DIR) / "tests" / "replays";

struct Script {
  int32_t clock_centis = 0;
  std::string config;  // the four lines of VELDRAKE.CFG
  struct Keys {
    double at;
    std::string text;
  };
  std::vector<Keys> keys;
  std::vector<double> checks;
};

// "at T TEXT" (TEXT may be a quoted blank), "check T", "clock HH:MM:SS.CC",
// "config A B C D"; "#" starts a comment line.
Script ReadScript(const fs::path& path) {
  Script s;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "clock") {
      int h = 0, m = 0, sec = 0, c = 0;
      char sep;
      words >> h >> sep >> m >> sep >> sec >> sep >> c;
      s.clock_centis = ((h * 60 + m) * 60 + sec) * 100 + c;
    } else if (word == "config") {
      for (int v; words >> v;) s.config += std::to_string(v) + "\r\n";
    } else if (word == "at") {
      Script::Keys k;
      words >> k.at;
      std::string rest;
      std::getline(words >> std::ws, rest);
      k.text = rest == "\" \"" ? " " : rest;
      s.keys.push_back(k);
    } else if (word == "check") {
      double t;
      words >> t;
      s.checks.push_back(t);
    } else {
      ADD_FAILURE() << path << ": cannot read " << line;
    }
  }
  return s;
}

std::string Checkpoint(double t, const Screen& screen) {
  std::vector<uint32_t> argb(Screen::kPageSize);
  ComposeRgba(screen, argb.data());
  return test::Checkpoint(t, screen, test::PictureHash(argb));
}

std::vector<std::string> Play(const Script& s) {
  test::TempDir dir("replay");
  for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM"})
    fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
  dir.Put("VELDRAKE.CFG", s.config);
  HeadlessHost host(s.clock_centis);
  Platform platform(host);
  platform.system.SetDirectory(dir.Path());
  for (const Script::Keys& k : s.keys) host.AddKeys(k.at, k.text);
  std::vector<std::string> seen;
  for (double t : s.checks)
    host.AddAction(t, [&seen, t](Platform& p) { seen.push_back(Checkpoint(t, p.screen)); });
  host.SetTimeLimit(s.checks.back() + 0.5);
  RunShell(platform, AllPrograms(), "VELDOPEN");
  return seen;
}

std::vector<std::string> ReadExpected(const fs::path& path) {
  std::vector<std::string> checks;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("check ", 0) == 0) checks.emplace_back();
    if (!checks.empty()) checks.back() += line + "\n";
  }
  return checks;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, EveryCheckpointShowsWhatWasRecorded) {
  const fs::path script = kReplays / (GetParam() + ".replay");
  const fs::path expected = kReplays / (GetParam() + ".expected");
  const std::vector<std::string> seen = Play(ReadScript(script));
  if (std::getenv("VELD_RECORD_REPLAYS")) {
    std::ofstream out(expected, std::ios::binary | std::ios::trunc);
    for (const std::string& c : seen) out << c;
    GTEST_SKIP() << "recorded " << expected;
  }
  const std::vector<std::string> want = ReadExpected(expected);
  ASSERT_FALSE(want.empty()) << "no recording: " << expected;
  ASSERT_EQ(seen.size(), want.size()) << "the run did not reach every checkpoint";
  for (size_t i = 0; i < want.size(); ++i) {
    // The first difference is the one worth reading; later ones follow from it.
    ASSERT_EQ(seen[i], want[i]) << "first checkpoint that differs: "
                                << want[i].substr(0, want[i].find('\n'));
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, Replay, ::testing::Values("walk-and-dialogs", "paint-hold-deep"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace veld
