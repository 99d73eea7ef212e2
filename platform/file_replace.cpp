#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace veld {
namespace {

// A name no 8.3 file name can take, unique to this process and attempt.
std::filesystem::path TemporaryName(const std::filesystem::path& target, int attempt) {
  std::filesystem::path name = target;
  name += ".~" + std::to_string(getpid()) + "-" + std::to_string(attempt);
  return name;
}

int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(target, attempt);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The new file keeps the old one's permissions.
void CopyMode(const std::filesystem::path& target, int fd) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
}

// Makes the rename itself durable; the file is already in place, so a
// failure here is not a failed write.
void SyncFolder(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view contents) {
  std::filesystem::path temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  CopyMode(target, fd);
  bool written = WriteAll(fd, contents) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target);
  return true;
}

}  // namespace veld
