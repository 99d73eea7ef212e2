// A failing disk under the whole programs: a configuration file refused at
// the title's space bar stops the title with the machine's disk-full message
// on its text layer and keeps the settings on disk as they were; a music file
// that cannot be read stops the game with the machine's file error. Standard
// error gets the file and the system's reason either way.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/programs.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "tests/support/faulty_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// The text is Shift-JIS and must equal a whole row as RowText gives it; a part of a row doesn't
// count.
bool ShowsRow(const Screen& screen, const std::string& text) {
  for (int row = 1; row <= Screen::kRows; ++row)
    if (test::RowText(screen, row) == text) return true;
  return false;
}

// A game directory with the shipped sprites and music and these settings.
struct GameFolder {
  explicit GameFolder(const std::string& settings) {
    for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM"})
      fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
    dir.Put("VELDRAKE.CFG", settings);
  }
  size_t Files() const {
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
    return files;
  }
  test::TempDir dir{"diskfault"};
};

// Runs a program from a fresh machine until it stops, space pressed at 1 s.
ShellResult RunFrom(const char* program, const GameFolder& folder, Platform& platform,
                    HeadlessHost& host) {
  platform.system.SetDirectory(folder.dir.Path());
  host.AddKeys(1.0, " ");
  host.SetTimeLimit(60);
  return RunShell(platform, AllPrograms(), program);
}

// The calls of one kind on a path that holds `part` fail with `error`.
struct Refusal {
  test::Call call;
  const char* part;
  int error;
};

class DiskFault : public ::testing::TestWithParam<Refusal> {};

TEST_P(DiskFault, TitleReportsDiskFullAndKeepsTheSettings) {
  const std::string settings = "1\r\n1\r\n7\r\n0\r\n";
  GameFolder folder(settings);
  const Refusal refusal = GetParam();
  HeadlessHost host;
  Platform platform(host);
  ShellResult result;
  {
    test::FaultyFiles disk([refusal](test::Call call, const std::string& path) {
      return call == refusal.call && path.find(refusal.part) != std::string::npos ? refusal.error
                                                                                  : 0;
    });
    result = RunFrom("VELDOPEN", folder, platform, host);
  }

  EXPECT_EQ(result.how, ShellResult::How::Fatal);
  EXPECT_EQ(result.error.code, 61);
  EXPECT_TRUE(ShowsRow(platform.screen, Sjis("ディスクに書き込むスペースがありません(ERR=61)")));
  EXPECT_EQ(ErrorReport(result.error), std::string("VELDRAKE.CFG: cannot replace: ") +
                                           std::strerror(refusal.error) + " (shown as ERR=61)");
  EXPECT_EQ(folder.dir.Get("VELDRAKE.CFG"), settings);
  EXPECT_EQ(folder.Files(), 3u) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Steps, DiskFault,
                         ::testing::Values(Refusal{test::Call::Open, "VELDRAKE.CFG.~", EROFS},
                                           Refusal{test::Call::Write, "VELDRAKE.CFG.~", ENOSPC},
                                           Refusal{test::Call::Rename, "VELDRAKE.CFG", EIO}));

// An input/output error part way through the music file: the machine's file
// error on the screen, the file and the reason on standard error.
TEST(DiskReadFault, GameReportsTheMusicFileItCannotRead) {
  GameFolder folder("1\r\n1\r\n7\r\n2\r\n");  // handed over by the title
  HeadlessHost host;
  Platform platform(host);
  ShellResult result;
  {
    test::FaultyFiles disk([](test::Call call, const std::string& path) {
      return call == test::Call::Read && path.ends_with("VELDRAKE.BGM") ? EIO : 0;
    });
    result = RunFrom("VELDRAKE", folder, platform, host);
  }

  EXPECT_EQ(result.how, ShellResult::How::Fatal);
  EXPECT_TRUE(ShowsRow(platform.screen, Sjis("ファイルが見つかりません(ERR=53)")));
  EXPECT_EQ(ErrorReport(result.error),
            "VELDRAKE.BGM: cannot read: Input/output error (shown as ERR=53)");
}

}  // namespace
}  // namespace veld
