// A disk that refuses the configuration file at the title's space bar: the
// title stops with the machine's disk-full message on its text layer and the
// settings on disk stay as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "apps/programs.h"
#include "platform/file_replace.h"
#include "platform/host/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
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

// The step of the file replacement that fails, and the errno it fails with.
struct Refusal {
  ReplaceStep step;
  int error;
};

class DiskFault : public ::testing::TestWithParam<Refusal> {};

TEST_P(DiskFault, TitleReportsDiskFullAndKeepsTheSettings) {
  test::TempDir dir("diskfault");
  for (const char* name : {"VELDRAKE.DAT", "VELDRAKE.BGM"})
    fs::copy_file(fs::path(VELD_GAME_DIR) / name, dir / name);
  const std::string settings = "1\r\n1\r\n7\r\n0\r\n";
  dir.Put("VELDRAKE.CFG", settings);
  const Refusal refusal = GetParam();
  // The hook is asked at a step and returns 0 to let it go on. The three errnos differ, yet each
  // must end in the same error 61.
  SetReplaceFault([refusal](ReplaceStep step) { return step == refusal.step ? refusal.error : 0; });

  HeadlessHost host;
  Platform platform(host);
  platform.system.SetDirectory(dir.Path());
  host.AddKeys(1.0, " ");
  // A title that ran on past the refused write would stop here, and the check for Fatal would
  // fail.
  host.SetTimeLimit(60);
  const ShellResult result = RunShell(platform, AllPrograms(), "VELDOPEN");
  // The hook belongs to no host or platform, so it is cleared before the next case can meet it.
  SetReplaceFault({});

  EXPECT_EQ(result.how, ShellResult::How::Fatal);
  EXPECT_EQ(result.error.code, 61);
  EXPECT_TRUE(ShowsRow(platform.screen, Sjis("ディスクに書き込むスペースがありません(ERR=61)")));
  EXPECT_EQ(dir.Get("VELDRAKE.CFG"), settings);
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
  // The three are the two copied data files and the configuration.
  EXPECT_EQ(files, 3u) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Steps, DiskFault,
                         ::testing::Values(Refusal{ReplaceStep::Create, EROFS},
                                           Refusal{ReplaceStep::Write, ENOSPC},
                                           Refusal{ReplaceStep::Rename, EIO}));

}  // namespace
}  // namespace veld
