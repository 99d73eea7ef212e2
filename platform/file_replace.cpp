#include "platform/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

namespace veld {
namespace {

ReplaceFault& Fault() {
  static ReplaceFault fault;
  return fault;
}

// True when a test makes this step fail; errno then holds its error.
bool Injected(ReplaceStep step) {
  const ReplaceFault& fault = Fault();
  int error = fault ? fault(step) : 0;
  if (error != 0) errno = error;
  return error != 0;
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

int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& name) {
  if (Injected(ReplaceStep::Create)) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName(target, attempt);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  if (Injected(ReplaceStep::Write)) return false;
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool Sync(int fd) { return !Injected(ReplaceStep::Sync) && fsync(fd) == 0; }

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return !Injected(ReplaceStep::Rename) && rename(from.c_str(), to.c_str()) == 0;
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

// The process that wrote a temporary file with this name suffix, if it is gone.
bool WriterIsGone(std::string_view suffix) {
  int pid = 0;
  const char* last = suffix.data() + suffix.size();
  auto [end, ec] = std::from_chars(suffix.data(), last, pid);
  if (ec != std::errc() || end == last || *end != '-' || pid <= 0) return false;
  return kill(pid, 0) != 0 && errno == ESRCH;
}

// A process killed between writing and renaming leaves its temporary file.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && WriterIsGone(std::string_view(name).substr(prefix.size())))
      std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& target, std::string_view contents) {
  std::filesystem::path temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  CopyMode(target, fd);
  bool written = WriteAll(fd, contents) && Sync(fd);
  written = close(fd) == 0 && written;
  if (!written || !Rename(temporary, target)) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target);
  RemoveStaleTemporaries(target);
  return true;
}

void SetReplaceFault(ReplaceFault fault) { Fault() = std::move(fault); }

}  // namespace veld
