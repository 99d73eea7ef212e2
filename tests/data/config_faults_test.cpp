// VELDRAKE.CFG on a failing disk: a write that fails at any step, a full
// disk, a read-only game directory and a crash in the middle of a write all
// leave the old file whole, no temporary file in the way, and the machine's
// disk-full error for the program to report.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/config.h"
#include "platform/errors.h"
#include "platform/file_replace.h"
#include "platform/host/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_error.h"
#include "tests/support/faulty_files.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr char kOldBytes[] = "1\r\n1\r\n9\r\n0\r\n";
constexpr Config kOld{1, 1, 9, 0};
constexpr Config kNew{13, 0, 4, 2};

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program's machine over one game directory.
struct Machine {
  explicit Machine(const fs::path& dir) { platform.system.SetDirectory(dir); }
  int WriteError(const Config& config) {
    return test::ErrorOf([&] { WriteConfig(platform.system, config); });
  }
  HeadlessHost host;
  Platform platform{host};
};

// Empty when the failed write kept the old file whole and alone, else what broke.
std::string OldFileSurvived(const fs::path& dir, int error) {
  if (error != 61) return "the write ended in error " + std::to_string(error) + ", not ERR=61";
  if (Bytes(dir / kConfigFileName) != kOldBytes) return "the old file changed";
  if (Entries(dir) != std::vector<std::string>{kConfigFileName}) return "a file was left beside it";
  return {};
}

// Runs `check` in a child process (which may change its own mounts) and
// returns what it found: empty when all held, "skip: ..." when the machine
// cannot set up the situation, otherwise the first broken promise.
std::string InChild(const std::function<std::string()>& check) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    std::string found;
    try {
      found = check();
    } catch (const std::exception& e) {
      found = std::string("the check threw: ") + e.what();
    }
    ssize_t ignored = write(pipe_fds[1], found.data(), found.size());
    (void)ignored;
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string found;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child process died";
  return found;
}

// A mount namespace of this process alone, so what it mounts goes with it.
std::string PrivateMounts() {
  if (unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + strerror(errno);
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("skip: mounts not private: ") + strerror(errno);
  return {};
}

void ExpectFound(const std::string& found) {
  if (found.starts_with("skip: ")) GTEST_SKIP() << found.substr(6);
  EXPECT_EQ(found, "");
}

class ConfigFaults : public ::testing::Test {
 protected:
  ConfigFaults() { dir_.Put(kConfigFileName, kOldBytes); }
  test::TempDir dir_{"faults"};
};

// --- An injected failure at each step of the replacement -------------------------

struct StepFault {
  test::Call step;
  int error;
  const char* what;
};

void PrintTo(const StepFault& fault, std::ostream* os) { *os << fault.what; }

class ConfigStepFaults : public ConfigFaults, public ::testing::WithParamInterface<StepFault> {};

TEST_P(ConfigStepFaults, KeepTheOldFileAndReportDiskFull) {
  const StepFault fault = GetParam();
  Machine machine(dir_.Path());
  {
    test::FaultyFiles disk(test::FaultyFiles::Nth(fault.step, 1, fault.error));
    EXPECT_EQ(OldFileSurvived(dir_.Path(), machine.WriteError(kNew)), "");
  }
  EXPECT_EQ(ReadConfig(machine.platform.system), kOld);
  EXPECT_EQ(machine.WriteError(kNew), 0) << "the next write must succeed";
  EXPECT_EQ(ReadConfig(machine.platform.system), kNew);
}

INSTANTIATE_TEST_SUITE_P(Steps, ConfigStepFaults,
                         ::testing::Values(StepFault{test::Call::Open, EROFS, "ReadOnlyFolder"},
                                           StepFault{test::Call::Open, EACCES, "FolderNotWritable"},
                                           StepFault{test::Call::Write, ENOSPC, "DiskFull"},
                                           StepFault{test::Call::Write, EIO, "WriteError"},
                                           StepFault{test::Call::Sync, EIO, "FlushError"},
                                           StepFault{test::Call::Sync, ENOSPC, "DiskFullOnFlush"},
                                           StepFault{test::Call::Rename, EROFS, "RenameRefused"}),
                         [](const ::testing::TestParamInfo<StepFault>& param) {
                           return std::string(param.param.what);
                         });

TEST_F(ConfigFaults, FailedFirstWriteLeavesNoFile) {
  fs::remove(dir_ / kConfigFileName);
  Machine machine(dir_.Path());
  test::FaultyFiles disk(test::FaultyFiles::Nth(test::Call::Write, 1, ENOSPC));
  EXPECT_EQ(machine.WriteError(kNew), 61);
  EXPECT_TRUE(Entries(dir_.Path()).empty());
}

// --- Real file systems ------------------------------------------------------------

// A game directory on a tmpfs of a few pages, filled up before the write.
TEST_F(ConfigFaults, FullDiskKeepsTheOldFile) {
  ExpectFound(InChild([&]() -> std::string {
    if (std::string found = PrivateMounts(); !found.empty()) return found;
    if (mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
      return std::string("skip: no tmpfs: ") + strerror(errno);
    std::ofstream(dir_ / kConfigFileName, std::ios::binary) << kOldBytes;
    std::ofstream filler(dir_ / "FILLER", std::ios::binary);
    std::string page(4096, 'x');
    for (int i = 0; i < 64 && filler.write(page.data(), page.size()); ++i) filler.flush();
    filler.close();
    if (!filler.fail()) return "the tmpfs did not fill up";
    Machine machine(dir_.Path());
    int error = machine.WriteError(kNew);
    fs::remove(dir_ / "FILLER");
    return OldFileSurvived(dir_.Path(), error);
  }));
}

// Permissions stop a normal user; root passes them, so for root the directory
// is bound read-only onto itself in a mount namespace of its own.
TEST_F(ConfigFaults, ReadOnlyGameDirectoryKeepsTheOldFile) {
  ExpectFound(InChild([&]() -> std::string {
    fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    bool root_passes = access(dir_.Path().c_str(), W_OK) == 0;
    if (root_passes) {
      if (std::string found = PrivateMounts(); !found.empty()) return found;
      if (mount(dir_.Path().c_str(), dir_.Path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          mount(nullptr, dir_.Path().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
              0)
        return std::string("skip: no read-only bind mount: ") + strerror(errno);
    }
    Machine machine(dir_.Path());
    std::string found = OldFileSurvived(dir_.Path(), machine.WriteError(kNew));
    if (root_passes) umount(dir_.Path().c_str());
    fs::permissions(dir_.Path(), fs::perms::owner_all);
    return found;
  }));
  fs::permissions(dir_.Path(), fs::perms::owner_all);
}

// --- A crash in the middle of the write --------------------------------------------

// The writing process is killed just before `step`: the old file is whole,
// the next start reads it, and its next write tidies the crashed one's
// temporary file away.
class ConfigCrash : public ConfigFaults, public ::testing::WithParamInterface<test::Call> {};

std::string CrashName(const ::testing::TestParamInfo<test::Call>& param) {
  std::string call = test::CallName(param.param);
  call[0] = static_cast<char>(call[0] - 'a' + 'A');
  return "Before" + call;
}

TEST_P(ConfigCrash, LeavesTheOldFileForTheNextStart) {
  pid_t pid = fork();
  if (pid == 0) {
    const test::Call crash = GetParam();
    test::FaultyFiles disk([crash](test::Call call, const std::string&) {
      if (call == crash) raise(SIGKILL);
      return 0;
    });
    try {
      Machine machine(dir_.Path());
      machine.WriteError(kNew);
    } catch (...) {}
    _exit(0);  // never back into the test runner
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Bytes(dir_ / kConfigFileName), kOldBytes);
  EXPECT_EQ(Entries(dir_.Path()).size(), 2u) << "the killed writer left its temporary file";

  Machine next(dir_.Path());
  EXPECT_EQ(ReadConfig(next.platform.system), kOld);
  EXPECT_EQ(next.WriteError(kNew), 0);
  EXPECT_EQ(ReadConfig(next.platform.system), kNew);
  EXPECT_EQ(Entries(dir_.Path()), std::vector<std::string>{kConfigFileName});
}

INSTANTIATE_TEST_SUITE_P(Steps, ConfigCrash,
                         ::testing::Values(test::Call::Write, test::Call::Sync, test::Call::Rename),
                         CrashName);

}  // namespace
}  // namespace veld
