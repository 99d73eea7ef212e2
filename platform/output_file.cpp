#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include "platform/posix_windows.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/file_replace.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBufferBytes = 64 * 1024;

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
  if (in_place_) {
    fd_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail(errno);
  } else {
    TemporaryFile temporary;
    if (int error = CreateTemporary(target_, temporary); error != 0) return Fail(error);
    fd_ = temporary.fd;
    temporary_ = temporary.name;
    CopyMode(target_, fd_);
  }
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
  // The temporary file's lock, which keeps other writers' clean-ups off it,
  // is held until the file has its name; its data is on disk by then, so
  // only a device's close can still report a failed write.
  if (ok && !in_place_ && rename(temporary_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
  if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0 && ok && in_place_) ok = Fail(errno);
  if (!ok) {
    Abandon();
    return false;
  }
  if (in_place_) return true;
  temporary_.clear();
  FinishReplace(target_);
  return true;
}

bool OutputFile::Fail(int error) {
  if (error_.empty()) error_ = std::strerror(error != 0 ? error : EIO);
  return false;
}

void OutputFile::Abandon() {
  // Removed while still locked, so no clean-up meets it half gone.
  if (!temporary_.empty()) unlink(temporary_.c_str());
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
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
