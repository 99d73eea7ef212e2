// VELDRAKE.CFG on a failing disk: a write that fails at any step, a full
// disk, a read-only game directory and a crash in the middle of a write all
// leave the old file whole, no temporary file in the way, and the machine's
// disk-full error for the program to report; every file call failing in turn
// loses no data and no session; writers side by side, one of them in another
// PID namespace, never remove each other's temporary files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "data/config.h"
#include "platform/errors.h"
#include "platform/file_replace.h"
#include "platform/host/headless/headless.h"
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

// --- Writers side by side ----------------------------------------------------------

// Process numbers above the largest the system gives: no process has them here,
// as a writer's in another PID namespace may not.
constexpr char kForeignLive[] = "VELDRAKE.CFG.~2147483600-0";
constexpr char kForeignStale[] = "VELDRAKE.CFG.~2147483601-0";

// A writer elsewhere holds its temporary file locked while it writes; one that
// crashed left its file unlocked. The clean-up after a write removes only that.
TEST_F(ConfigFaults, CleanUpRemovesOnlyTemporaryFilesNobodyHolds) {
  dir_.Put(kForeignLive, "13\r\n0\r\n");
  dir_.Put(kForeignStale, "13\r\n0\r\n");
  const int held = open((dir_ / kForeignLive).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Machine machine(dir_.Path());
  EXPECT_EQ(machine.WriteError(kNew), 0);
  EXPECT_EQ(Entries(dir_.Path()), (std::vector<std::string>{kConfigFileName, kForeignLive}))
      << "the live writer's file must stay, the crashed one's go";
  close(held);
}

// `rounds` replacements of the file; the first failure's reason, or "".
std::string WriteRounds(const fs::path& file, int rounds, const std::string& contents) {
  for (int i = 0; i < rounds; ++i) {
    std::error_code error;
    if (!ReplaceFile(file, contents, error))
      return "write " + std::to_string(i) + " failed: " + error.message();
  }
  return {};
}

// Runs `rounds` writes in a child process; with `own_pids`, in a PID namespace
// of its own (where it is process 1 and sees no process of ours).
pid_t StartWriter(const fs::path& file, int rounds, const std::string& contents, bool own_pids,
                  int report) {
  if (own_pids && unshare(CLONE_NEWPID) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    std::string found = WriteRounds(file, rounds, contents);
    ssize_t ignored = write(report, found.data(), found.size());
    (void)ignored;
    _exit(0);
  }
  return pid;
}

// Two programs writing the settings at once, one of them in a sandbox with
// PID namespace of its own: every write of both succeeds.
TEST_F(ConfigFaults, WritersInTwoPidNamespacesLoseNoWrite) {
  constexpr int kRounds = 150;
  const fs::path file = dir_ / kConfigFileName;
  ExpectFound(InChild([&]() -> std::string {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "no pipe";
    pid_t here = StartWriter(file, kRounds, "1\r\n1\r\n1\r\n0\r\n", false, pipe_fds[1]);
    pid_t sandboxed = StartWriter(file, kRounds, "13\r\n0\r\n4\r\n0\r\n", true, pipe_fds[1]);
    if (sandboxed < 0) {
      kill(here, SIGKILL);
      waitpid(here, nullptr, 0);
      return std::string("skip: no PID namespace: ") + strerror(errno);
    }
    close(pipe_fds[1]);
    std::string found;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) found.append(buffer, n);
    waitpid(here, nullptr, 0);
    waitpid(sandboxed, nullptr, 0);
    if (found.empty() && Entries(dir_.Path()) != std::vector<std::string>{kConfigFileName})
      found = "a temporary file was left";
    return found;
  }));
}

// --- Every file call failing, one at a time --------------------------------------

constexpr char kNewBytes[] = "13\r\n0\r\n4\r\n2\r\n";

// A program's session with the file: it reads the settings and writes new ones.
struct Session {
  bool crashed = false;  // something other than the machine's error escaped
  std::string report;    // the standard error line of its fatal error, if any
  std::string bytes;     // VELDRAKE.CFG afterwards
};

Session RunSession(const fs::path& dir) {
  Session session;
  Machine machine(dir);
  try {
    ReadConfig(machine.platform.system);
    WriteConfig(machine.platform.system, kNew);
  } catch (const FatalError& e) {
    session.report = ErrorReport(e);
  } catch (const std::exception& e) {
    session.crashed = true;
    session.report = e.what();
  }
  session.bytes = Bytes(dir / kConfigFileName);
  return session;
}

// Calls that only tidy up or fine-tune: the file is right without them.
bool NeverFails(test::Call call) {
  using enum test::Call;
  return call == Close || call == Stat || call == ChangeMode || call == Lock || call == Unlink ||
         call == List;
}

// Faults that a retry or a second transfer gets past.
bool GotPast(test::Call call, int error) {
  using enum test::Call;
  if (error == test::kShort) return true;
  return error == EINTR && (call == Open || call == Read || call == Write || call == Sync);
}

// Empty when the session under the fault kept its promises, else what broke.
std::string Broken(const Session& s, test::Call call, int error) {
  if (s.crashed) return "crashed: " + s.report;
  if (s.bytes != kOldBytes && s.bytes != kNewBytes) return "the file holds neither version";
  if (s.report.empty()) return s.bytes == kNewBytes ? "" : "the write was lost unreported";
  if (s.bytes != kOldBytes) return "a reported failure changed the file";
  if (NeverFails(call) || GotPast(call, error)) return "failed: " + s.report;
  const std::string cause = std::strerror(error);
  if (!s.report.starts_with("VELDRAKE.CFG: ") || s.report.find(cause) == std::string::npos)
    return "the report lacks the file or the cause: " + s.report;
  return {};
}

struct Tally {
  int tried = 0, survived = 0, lost = 0;
  std::string example;
};

TEST_F(ConfigFaults, EveryFileCallFailingLosesNeitherDataNorTheSession) {
  using enum test::Call;
  const test::Call calls[] = {Open,     Read,       Write, Sync,   Close,  Stat,
                              FileStat, ChangeMode, Lock,  Rename, Unlink, List};
  const int errors[] = {ENOSPC, EIO,   EDQUOT, EFBIG, EACCES,      EROFS,
                        EXDEV,  EBUSY, EINTR,  EPERM, test::kShort};
  for (test::Call call : calls) {
    Tally tally;
    for (int error : errors)
      for (int nth = 1; nth <= 4; ++nth) {
        fs::remove_all(dir_.Path());
        fs::create_directory(dir_.Path());
        dir_.Put(kConfigFileName, kOldBytes);
        dir_.Put(kForeignStale, "1\r\n");  // for the clean-up to remove
        Session session;
        {
          test::FaultyFiles disk(test::FaultyFiles::Nth(call, nth, error));
          session = RunSession(dir_.Path());
          if (disk.Struck() == 0) continue;  // no such call
        }
        ++tally.tried;
        std::string broken = Broken(session, call, error);
        const Session next = RunSession(dir_.Path());
        if (broken.empty() && (!next.report.empty() || next.bytes != kNewBytes))
          broken = "the next session failed: " + next.report;
        if (broken.empty() && Entries(dir_.Path()) != std::vector<std::string>{kConfigFileName})
          broken = "the next session left a temporary file";
        if (!broken.empty())
          ADD_FAILURE() << test::CallName(call) << " #" << nth << " failing with "
                        << (error == test::kShort ? "a short transfer" : std::strerror(error))
                        << ": " << broken;
        tally.survived += broken.empty();
        tally.lost += session.bytes != kOldBytes && session.bytes != kNewBytes;
        if (tally.example.empty()) tally.example = session.report;
      }
    std::printf("%-10s tried %3d  survived %3d  lost %d  %s\n", test::CallName(call), tally.tried,
                tally.survived, tally.lost, tally.example.c_str());
  }
}

}  // namespace
}  // namespace veld
