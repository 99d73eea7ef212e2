#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include "platform/posix_windows.h"
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_calls.h"

namespace veld {
namespace {

constexpr int kNamesTried = 100;
// A writer whose temporary file vanished before its rename (a clean-up took it
// in the moment before the lock was held) writes again.
constexpr int kRounds = 3;

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  return folder.empty() ? "." : folder;
}

// "NAME.~" followed by the writer's process number: a name no 8.3 file name
// can take, so the programs never read a temporary file.
std::string TemporaryPrefix(const std::filesystem::path& target) {
  return target.filename().string() + ".~";
}

// Unique to this process and attempt.
std::filesystem::path TemporaryName(const std::filesystem::path& target, int attempt) {
  std::filesystem::path name = target;
  name.replace_filename(TemporaryPrefix(target) + std::to_string(getpid()) + "-" +
                        std::to_string(attempt));
  return name;
}

int OpenRetrying(const std::filesystem::path& path, int flags, mode_t mode) {
  int fd;
  do fd = Files().Open(path.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Takes the writer's lock; false when a clean-up removed the file before the
// lock was held. Where locks are not supported nobody can take one, so no
// clean-up removes the file either.
bool LockedAndLinked(int fd) {
  int locked;
  do locked = Files().Lock(fd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  struct stat st {};
  return Files().FileStat(fd, st) != 0 || st.st_nlink > 0;
}

// 0, or the error that stopped it; short writes go on where they stopped.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = Files().Write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int Sync(int fd) {
  int synced;
  do synced = Files().Sync(fd);
  while (synced != 0 && errno == EINTR);
  return synced == 0 ? 0 : errno;
}

// Makes the rename itself durable; the file is already in place, so a
// failure here is not a failed write.
void SyncFolder(const std::filesystem::path& target) {
  int fd = OpenRetrying(FolderOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  Files().Sync(fd);
  Files().Close(fd);
}

// True when the open file still has this name: it was not removed and
// replaced by another writer's between the listing and now.
bool StillNamed(const std::filesystem::path& name, int fd) {
  struct stat open {
  }, named{};
  return Files().FileStat(fd, open) == 0 && Files().Stat(name.c_str(), named) == 0 &&
         open.st_nlink > 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A temporary file whose lock nobody holds has no writer: it was left by a
// writer that crashed between writing and renaming.
void RemoveIfStale(const std::filesystem::path& name) {
  int fd = OpenRetrying(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return;
  if (Files().Lock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(name, fd))
    Files().Unlink(name.c_str());
  Files().Close(fd);
}

// Best effort: what cannot be listed or removed now is tried again at the
// next write.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target);
  std::vector<std::string> names;
  Files().List(folder.c_str(), names);
  for (const std::string& name : names)
    if (name.starts_with(prefix)) RemoveIfStale(folder / name);
}

// The temporary file stays locked until it has its final name.
int WriteAndRename(const std::filesystem::path& target, std::string_view contents,
                   const TemporaryFile& temporary) {
  CopyMode(target, temporary.fd);
  int error = WriteAll(temporary.fd, contents);
  if (error == 0) error = Sync(temporary.fd);
  if (error == 0 && Files().Rename(temporary.name.c_str(), target.c_str()) != 0) error = errno;
  return error;
}

// 0, or the first error; a failed round leaves no temporary file.
int ReplaceOnce(const std::filesystem::path& target, std::string_view contents) {
  TemporaryFile temporary;
  if (int error = CreateTemporary(target, temporary); error != 0) return error;
  const int error = WriteAndRename(target, contents, temporary);
  if (error != 0) Files().Unlink(temporary.name.c_str());
  // The data was flushed before the rename, which reported any write error,
  // so what closing says changes nothing.
  Files().Close(temporary.fd);
  return error;
}

}  // namespace

int CreateTemporary(const std::filesystem::path& target, TemporaryFile& temporary) {
  for (int attempt = 0; attempt < kNamesTried; ++attempt) {
    temporary.name = TemporaryName(target, attempt);
    temporary.fd = OpenRetrying(temporary.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temporary.fd < 0 && errno != EEXIST) return errno;
    if (temporary.fd < 0) continue;
    if (LockedAndLinked(temporary.fd)) return 0;
    Files().Close(temporary.fd);
  }
  temporary.fd = -1;
  return EEXIST;
}

// Without the old permissions the new file has the default ones, and its
// contents are still right.
void CopyMode(const std::filesystem::path& target, int fd) {
  struct stat old {};
  if (Files().Stat(target.c_str(), old) == 0) Files().ChangeMode(fd, old.st_mode & 07777);
}

void FinishReplace(const std::filesystem::path& target) {
  SyncFolder(target);
  RemoveStaleTemporaries(target);
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view contents,
                 std::error_code& error) {
  int failure = ENOENT;
  for (int round = 0; round < kRounds && failure == ENOENT; ++round)
    failure = ReplaceOnce(target, contents);
  if (failure != 0) {
    error.assign(failure, std::generic_category());
    return false;
  }
  error.clear();
  FinishReplace(target);
  return true;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view contents) {
  std::error_code error;
  if (ReplaceFile(target, contents, error)) return true;
  errno = error.value();
  return false;
}

}  // namespace veld
