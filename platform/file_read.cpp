#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_calls.h"

namespace veld {
namespace {

// Not blocking, so a FIFO in the file's place is refused instead of waited on.
int OpenForReading(const std::filesystem::path& file) {
  int fd;
  do fd = Files().Open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 for a regular file, else the error it is.
int KindError(int fd) {
  struct stat st {};
  if (Files().FileStat(fd, st) != 0) return errno;
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// 0 when everything up to the end was read, else the read's error.
int ReadToEnd(int fd, std::string& out) {
  char buffer[16384];
  for (;;) {
    ssize_t n = Files().Read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n > 0)
      out.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR)
      return errno;
  }
}

}  // namespace

bool LoadWholeFile(const std::filesystem::path& file, std::string& out, std::error_code& error) {
  out.clear();
  int fd = OpenForReading(file);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  int failure = KindError(fd);
  if (failure == 0) failure = ReadToEnd(fd, out);
  Files().Close(fd);  // nothing was written, so closing cannot lose anything
  if (failure != 0) {
    out.clear();
    error.assign(failure, std::generic_category());
  }
  return failure == 0;
}

}  // namespace veld
