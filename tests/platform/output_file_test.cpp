// An output file is all or nothing: the target keeps its old bytes until
// the new ones are committed, a link keeps pointing where it did, and a
// device is written where it is, never replaced by a file.
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  // The names in the folder, sorted.
  std::string Names() const {
    std::string names;
    std::set<std::string> sorted;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path()))
      sorted.insert(e.path().filename().string());
    for (const std::string& name : sorted) names += name + " ";
    return names;
  }

  // A device of the test's own where it may make one (as root), so an output
  // that renamed a file over its target could not replace the machine's.
  fs::path Device(const char* name, unsigned minor) const {
    const fs::path own = devices_ / name;
    if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
      const int fd = open(own.c_str(), O_WRONLY);  // a folder mounted nodev opens none
      if (fd >= 0) {
        close(fd);
        return own;
      }
      fs::remove(own);
    }
    return fs::path("/dev") / name;
  }

  test::TempDir dir_{"output-file"};
  test::TempDir devices_{"output-devices"};
};

TEST_F(OutputFileTest, TheOldFileStaysUntilTheNewOneIsCommitted) {
  dir_.Put("out.txt", "old");
  chmod((dir_ / "out.txt").c_str(), 0640);
  OutputFile file;
  ASSERT_TRUE(file.Open(dir_ / "out.txt"));
  file.Write(std::string(200000, 'n'));  // more than a buffer
  EXPECT_EQ(dir_.Get("out.txt"), "old");
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(dir_.Get("out.txt"), std::string(200000, 'n'));
  EXPECT_EQ(fs::status(dir_ / "out.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), "out.txt ");
}

// A demo being recorded is another writer's live file to every clean-up: it
// stays locked until it has its name. Numbers above the largest process
// number stand for writers in another PID namespace.
TEST_F(OutputFileTest, ACleanUpRemovesOnlyTemporaryFilesNobodyHolds) {
  dir_.Put("run.dem.~2147483600-0", "live");
  dir_.Put("run.dem.~2147483601-0", "stale");
  const int held = open((dir_ / "run.dem.~2147483600-0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  OutputFile file;
  ASSERT_TRUE(file.Open(dir_ / "run.dem"));
  std::string ours;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path()))
    if (e.path().filename().string().find(std::to_string(getpid())) != std::string::npos)
      ours = e.path();
  ASSERT_FALSE(ours.empty());
  const int probe = open(ours.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << "a file being written is held";
  close(probe);
  std::string error;
  ASSERT_TRUE(WriteOutputFile(dir_ / "run.dem", "other", error)) << error;
  EXPECT_TRUE(fs::exists(ours)) << "another write's clean-up left the open file alone";
  file.Write("demo");
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(dir_.Get("run.dem"), "demo");
  EXPECT_EQ(Names(), "run.dem run.dem.~2147483600-0 ");
  close(held);
}

TEST_F(OutputFileTest, AFileNotCommittedLeavesNothing) {
  dir_.Put("out.txt", "old");
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(dir_ / "out.txt"));
    file.Write("new");
  }
  EXPECT_EQ(dir_.Get("out.txt"), "old");
  EXPECT_EQ(Names(), "out.txt ");
}

// The file a link names is written, even one that is not there yet.
TEST_F(OutputFileTest, ALinksFileIsReplacedAndTheLinkStays) {
  fs::create_symlink("real.txt", dir_ / "link.txt");
  for (const char* bytes : {"first", "second"}) {
    std::string error;
    ASSERT_TRUE(WriteOutputFile(dir_ / "link.txt", bytes, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(dir_.Get("real.txt"), bytes);
  }
  EXPECT_EQ(Names(), "link.txt real.txt ");
}

TEST_F(OutputFileTest, ADeviceIsWrittenInPlaceAndAFolderRefused) {
  std::string error;
  const fs::path null = Device("null", 3), full = Device("full", 7);
  EXPECT_TRUE(WriteOutputFile(null, "bytes", error)) << error;
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_FALSE(WriteOutputFile(full, "bytes", error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_FALSE(WriteOutputFile(dir_.Path(), "bytes", error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_FALSE(WriteOutputFile(dir_ / "no" / "out.txt", "bytes", error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(Names(), "");
}

}  // namespace
}  // namespace veld
