#include "apps/scratch_game_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#ifdef _WIN32
#include "platform/posix_windows.h"
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <system_error>

#include "data/config.h"
#include "platform/errors.h"
#include "platform/system.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "veld-demo-";
// No 8.3 name: the programs can never open it.
constexpr char kLockName[] = "playing.~lock";
// Each try makes a new folder; another start sweeping at that moment can
// take one away.
constexpr int kTries = 8;

// The files a playback needs: every data file of the game directory, plain
// 8.3 names with an extension (VELDRAKE.DAT, VELDPIC1.H); not the programs,
// which have none, not the settings, not the window's screenshots.
bool IsDataFile(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  std::error_code ec;
  return entry.is_regular_file(ec) && IsValidFileName(name) && name.find('.') != name.npos &&
         name != kConfigFileName && !name.ends_with(".PNG");
}

// Removes the folders of players that are gone: those whose lock can be
// taken. A folder without a lock file is left: its player may be about to
// make it.
void RemoveStaleFolders(const fs::path& temp) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
    if (!entry.path().filename().string().starts_with(kPrefix) || entry.is_symlink(ec) ||
        !entry.is_directory(ec))
      continue;
    const int fd = open((entry.path() / kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), ec);
    close(fd);
  }
}

// The lock of a new folder, or -1 with errno. A start sweeping at the same
// moment may have taken the lock first and removed the folder: the lock
// file is then gone, and the folder is no good.
int LockFolder(const fs::path& folder) {
  const fs::path lock = folder / kLockName;
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat held {};
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && held.st_nlink > 0) return fd;
  close(fd);
  errno = EAGAIN;
  return -1;
}

// A new folder, locked; its lock, or -1 with errno.
int MakeLockedFolder(const fs::path& temp, fs::path& folder) {
  for (int i = 0; i < kTries; ++i) {
    std::string pattern = (temp / (std::string(kPrefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return -1;
    // string() is UTF-8 on Windows, where a path made from a std::string
    // would read it in the ANSI code page; on POSIX both are the bytes.
    folder = fs::path(std::u8string(pattern.begin(), pattern.end()));
    const int lock = LockFolder(folder);
    if (lock >= 0) return lock;
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  return -1;
}

bool CopyDataFiles(const fs::path& from, const fs::path& to, std::error_code& ec) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    if (!IsDataFile(entry)) continue;
    if (!fs::copy_file(entry.path(), to / entry.path().filename(), ec)) return false;
  }
  return !ec;
}

}  // namespace

bool WriteStartingSettings(const fs::path& folder, const DemoHeader& header, std::string& error) {
  System system(nullptr);
  system.SetDirectory(folder);
  const auto& c = header.config;
  try {
    WriteConfig(system, Config{static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                               static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3])});
    return true;
  } catch (const FatalError& e) {
    error = ErrorReport(e);
    return false;
  }
}

std::unique_ptr<ScratchGameDir> ScratchGameDir::Make(const fs::path& game_dir,
                                                     const DemoHeader& header, std::string& error) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (!ec) RemoveStaleFolders(temp);
  fs::path folder;
  const int lock = ec ? -1 : MakeLockedFolder(temp, folder);
  if (lock < 0) {
    error = "cannot make a folder for the playback: " +
            (ec ? ec.message() : std::string(std::strerror(errno)));
    return nullptr;
  }
  std::unique_ptr<ScratchGameDir> scratch(new ScratchGameDir(folder, lock));
  if (!CopyDataFiles(game_dir, folder, ec)) {
    error = "cannot copy the game's files for the playback: " + ec.message();
    return nullptr;
  }
  std::string cause;
  if (!WriteStartingSettings(folder, header, cause)) {
    error = "cannot write the playback's settings in " + folder.string() + ": " + cause;
    return nullptr;
  }
  return scratch;
}

// The folder goes first, then its lock: no sweep ever sees it unlocked.
ScratchGameDir::~ScratchGameDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  close(lock_);
}

}  // namespace veld
