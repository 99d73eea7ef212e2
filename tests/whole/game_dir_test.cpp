// The per-user game directory of an installed copy: where it is, and how it
// is filled from the shipped files.
#include "apps/game_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it, for nullptr) for one test.
class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvSetting() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Place {
  const char* xdg;
  const char* home;
  std::optional<fs::path> want;
};

TEST(UserGameDirectory, XdgDataHomeThenHomeAndNeverARelativePath) {
  const Place places[] = {
      {"/data", "/home/u", fs::path("/data/veldrake")},
      {nullptr, "/home/u", fs::path("/home/u/.local/share/veldrake")},
      {"data", "/home/u", fs::path("/home/u/.local/share/veldrake")},
      {"", "/home/u/", fs::path("/home/u/.local/share/veldrake")},
      {nullptr, nullptr, std::nullopt},
      {"rel", "rel", std::nullopt},
  };
  for (const Place& p : places) {
    EnvSetting xdg("XDG_DATA_HOME", p.xdg);
    EnvSetting home("HOME", p.home);
    EXPECT_EQ(UserGameDirectory(), p.want)
        << (p.xdg ? p.xdg : "-") << " " << (p.home ? p.home : "-");
  }
}

struct Layout {
  const char* programs;  // the executables' folder
  const char* data;      // where VELDRAKE.DAT lies; nullptr: nowhere
  const char* want;      // the shipped folder found; nullptr: none
};

// Both layouts of an installed copy are found from the programs' folder; a
// folder that holds the data itself (the build tree) is no installed copy.
TEST(ShippedDataDirectory, BothInstalledLayoutsAndNeitherForTheBuildTree) {
  const Layout layouts[] = {
      {"bin", "share/veldrake", "share/veldrake"},                // cmake --install
      {"games", "share/games/veldrake", "share/games/veldrake"},  // the Debian package
      {"game", "game", nullptr},                                  // build/game
      {"bin", nullptr, nullptr},
  };
  for (const Layout& l : layouts) {
    test::TempDir prefix("layout");
    fs::create_directories(prefix / l.programs);
    if (l.data) {
      fs::create_directories(prefix / l.data);
      prefix.Put(fs::path(l.data) / "VELDRAKE.DAT", "sprites");
    }
    std::optional<fs::path> want;
    if (l.want) want = prefix / l.want;
    EXPECT_EQ(ShippedDataDirectory(prefix / l.programs), want)
        << l.programs << " " << (l.data ? l.data : "-");
  }
}

// The names of the files in a folder, in order.
std::set<std::string> Files(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class SeedTest : public ::testing::Test {
 protected:
  SeedTest() {
    shipped_.Put("VELDRAKE.DAT", "sprites v2");
    shipped_.Put("VELDRAKE.BGM", "tunes");
    shipped_.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  }
  bool Seed() { return SeedGameDirectory(shipped_.Path(), user_ / "veldrake", error_); }
  std::string User(const char* name) { return user_.Get(fs::path("veldrake") / name); }

  test::TempDir shipped_{"shipped"};
  test::TempDir user_{"user"};
  std::string error_;
};

TEST_F(SeedTest, FirstRunCopiesEveryShippedFile) {
  ASSERT_TRUE(Seed()) << error_;
  EXPECT_EQ(User("VELDRAKE.DAT"), "sprites v2");
  EXPECT_EQ(User("VELDRAKE.BGM"), "tunes");
  EXPECT_EQ(User("VELDRAKE.CFG"), "13\r\n0\r\n4\r\n0\r\n");
}

// The settings are the user's; the files the programs only read follow the
// shipped ones; a missing file comes back; the user's own files stay.
TEST_F(SeedTest, LaterRunsKeepTheSettingsAndRefreshTheRest) {
  ASSERT_TRUE(Seed()) << error_;
  user_.Put("veldrake/VELDRAKE.CFG", "1\r\n1\r\n6\r\n0\r\n");
  user_.Put("veldrake/VELDRAKE.DAT", "sprites v1");
  fs::remove(user_ / "veldrake/VELDRAKE.BGM");
  user_.Put("veldrake/VELD0001.png", "a screenshot");
  ASSERT_TRUE(Seed()) << error_;
  EXPECT_EQ(User("VELDRAKE.CFG"), "1\r\n1\r\n6\r\n0\r\n");
  EXPECT_EQ(User("VELDRAKE.DAT"), "sprites v2");
  EXPECT_EQ(User("VELDRAKE.BGM"), "tunes");
  EXPECT_EQ(User("VELD0001.png"), "a screenshot");
  EXPECT_EQ(shipped_.Get("VELDRAKE.CFG"), "13\r\n0\r\n4\r\n0\r\n");
}

TEST_F(SeedTest, AFolderThatCannotBeMadeIsReported) {
  user_.Put("veldrake", "a file where the folder should be");
  EXPECT_FALSE(Seed());
  EXPECT_NE(error_.find("cannot make the game directory"), std::string::npos) << error_;
}

// The reason is the failure's own, not what tidying up after it said.
TEST_F(SeedTest, AFileThatCannotBePutInPlaceIsReportedWithItsReason) {
  fs::create_directories(user_ / "veldrake/VELDRAKE.BGM");
  user_.Put("veldrake/VELDRAKE.BGM/inside", "in the way");
  EXPECT_FALSE(Seed());
  EXPECT_NE(error_.find("VELDRAKE.BGM: Is a directory"), std::string::npos) << error_;
}

// Two programs started at once on a fresh folder both fill it, each finding
// what the other has put in place, and both go on.
TEST_F(SeedTest, ProgramsStartedAtOnceBothFillAFreshFolder) {
  for (int i = 0; i < 20; ++i) shipped_.Put("VELDPIC" + std::to_string(i) + ".R", "planes");
  for (int round = 0; round < 10; ++round) {
    const fs::path user = user_ / ("round" + std::to_string(round));
    std::string errors[2];
    std::atomic<int> ready = 0;
    auto seed = [&](int program) {
      for (++ready; ready < 2;) std::this_thread::yield();
      if (!SeedGameDirectory(shipped_.Path(), user, errors[program])) return;
      errors[program] = "ok";
    };
    std::thread first(seed, 0), second(seed, 1);
    first.join();
    second.join();
    ASSERT_EQ(errors[0], "ok") << "round " << round;
    ASSERT_EQ(errors[1], "ok") << "round " << round;
    EXPECT_EQ(Files(user), Files(shipped_.Path())) << "round " << round;
  }
}

}  // namespace
}  // namespace veld
