#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBufferBytes = 64 * 1024;

std::string TemporaryPrefix(const fs::path& target) { return target.filename().string() + ".~"; }

int CreateTemporary(const fs::path& target, fs::path& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target;
    name.replace_filename(TemporaryPrefix(target) + std::to_string(getpid()) + "-" +
                          std::to_string(attempt));
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The new file keeps the old one's permissions.
void CopyMode(const fs::path& target, int fd) {
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// Makes the rename itself durable; the file is in place already, so a
// failure here is no failed write.
void SyncFolder(const fs::path& target) {
  int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// A process killed while it wrote leaves its temporary file.
void RemoveStaleTemporaries(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(FolderOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && WriterIsGone(std::string_view(name).substr(prefix.size())))
      fs::remove(entry.path(), ec);
  }
}

// Where the bytes of a regular file end up: a link's file rather than the
// link, though the link may point at no file yet.
fs::path Resolved(fs::path target, bool exists) {
  std::error_code ec;
  if (exists) {
    fs::path real = fs::canonical(target, ec);
    return ec ? target : real;
  }
  for (int i = 0; i < 40 && fs::is_symlink(target, ec); ++i) {
    const fs::path link = fs::read_symlink(target, ec);
    if (ec) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const fs::path& target) {
  Abandon();
  error_.clear();
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return Fail(EISDIR);
  in_place_ = fs::exists(status) && !fs::is_regular_file(status);
  target_ = in_place_ ? target : Resolved(target, fs::exists(status));
  fd_ = in_place_ ? open(target_.c_str(), O_WRONLY | O_CLOEXEC)
                  : CreateTemporary(target_, temporary_);
  if (fd_ < 0) return Fail(errno);
  if (!in_place_) CopyMode(target_, fd_);
  buffer_.reserve(kBufferBytes);
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return;
  while (!bytes.empty()) {
    const size_t room = kBufferBytes - buffer_.size();
    const size_t n = std::min(room, bytes.size());
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<long>(n));
    bytes.remove_prefix(n);
    if (buffer_.size() == kBufferBytes && !Flush()) return;
  }
}

bool OutputFile::Flush() {
  const bool ok = WriteAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  return ok || Fail(errno);
}

bool OutputFile::Commit() {
  if (fd_ < 0) Fail(EBADF);
  bool ok = error_.empty() && Flush();
  if (ok && !in_place_ && fsync(fd_) != 0) ok = Fail(errno);
  if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0 && ok) ok = Fail(errno);
  if (ok && !in_place_ && rename(temporary_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
  if (!ok) {
    Abandon();
    return false;
  }
  if (in_place_) return true;
  temporary_.clear();
  SyncFolder(target_);
  RemoveStaleTemporaries(target_);
  return true;
}

bool OutputFile::Fail(int error) {
  if (error_.empty()) error_ = std::strerror(error != 0 ? error : EIO);
  return false;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

bool WriteOutputFile(const fs::path& target, std::string_view bytes, std::string& error) {
  OutputFile file;
  if (file.Open(target)) {
    file.Write(bytes);
    if (file.Commit()) return true;
  }
  error = file.Error();
  return false;
}

}  // namespace veld
