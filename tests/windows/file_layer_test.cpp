// The file layer on Windows, under Wine: all-or-nothing writes in a folder
// whose name is not ASCII (a Japanese user name), the errors they report,
// and the per-user game directory under %APPDATA%.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "apps/game_dir.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/output_file.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Runs the file layer against the real file system, giving each test its own fixture and so its
// own scratch directory holding one folder with a Japanese name. Tests write through the layer,
// then check the outcome by reading the file back, by its size, or by counting what the folder
// holds. That count is how a leftover working file would show up.
class WindowsFiles : public testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder_); }

  size_t EntriesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  test::TempDir temp_{"windows"};
  // Initialised from temp_, so it must stay declared after it. The u8 literal makes the path
  // convert from UTF-8 instead of the active code page.
  const fs::path folder_ = temp_ / fs::path(u8"山田太郎");
};

TEST_F(WindowsFiles, ReplaceFileSwapsTheWholeFileUnderAJapaneseName) {
  const fs::path target = folder_ / "VELDRAKE.CFG";
  ASSERT_TRUE(ReplaceFile(target, "first"));
  // The first call creates the target; this one has to replace an existing file.
  ASSERT_TRUE(ReplaceFile(target, "second, longer"));
  std::string read;
  std::error_code error;
  ASSERT_TRUE(LoadWholeFile(target, read, error)) << error.message();
  EXPECT_EQ(read, "second, longer");
  EXPECT_EQ(EntriesIn(folder_), 1u);  // no temporary file left beside it
}

TEST_F(WindowsFiles, OutputFileReplacesTheWholeFile) {
  const fs::path target = folder_ / "SHOT.PNG";
  ASSERT_TRUE(ReplaceFile(target, "old"));
  std::string error;
  ASSERT_TRUE(WriteOutputFile(target, std::string(100000, 'x'), error)) << error;
  EXPECT_EQ(fs::file_size(target), 100000u);
  EXPECT_EQ(EntriesIn(folder_), 1u);
}

TEST_F(WindowsFiles, WritesIntoAMissingFolderFailWithItsCause) {
  std::error_code error;
  EXPECT_FALSE(ReplaceFile(folder_ / "none" / "VELDRAKE.CFG", "x", error));
  // Compares by error condition, so a native Windows code that maps to this condition matches too.
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  std::string message;
  EXPECT_FALSE(WriteOutputFile(folder_ / "none" / "SHOT.PNG", "x", message));
  // Expects the generic text for ENOENT, not the system's own wording.
  EXPECT_EQ(message, std::generic_category().message(ENOENT));
}

TEST_F(WindowsFiles, ScratchFoldersAreMadeUnderAJapaneseName) {
  const test::TempDir scratch("scratch", folder_);
  EXPECT_TRUE(fs::is_directory(scratch.Path()));
  EXPECT_EQ(scratch.Path().parent_path(), folder_);
}

TEST_F(WindowsFiles, TheUsersGameDirectoryIsUnderAppData) {
  // The wide call keeps the Japanese characters out of any code page conversion.
  ASSERT_EQ(_wputenv_s(L"APPDATA", folder_.c_str()), 0);
  EXPECT_EQ(UserGameDirectory(), folder_ / "VELDRAKE");
  const fs::path shipped = temp_ / "data";
  fs::create_directory(shipped);
  ASSERT_TRUE(ReplaceFile(shipped / "VELDRAKE.CFG", "shipped"));
  std::string error;
  ASSERT_TRUE(SeedGameDirectory(shipped, folder_ / "VELDRAKE", error)) << error;
  std::string read;
  std::error_code read_error;
  ASSERT_TRUE(LoadWholeFile(folder_ / "VELDRAKE" / "VELDRAKE.CFG", read, read_error));
  EXPECT_EQ(read, "shipped");
}

}  // namespace
}  // namespace veld
