/*
 * Passes file operations on to the system and decides which FileCalls object serves them. Files()
 * returns the object set through UseFileCalls, or a built-in default when none is set. The
 * one-line wrappers leave results and errno untouched, so retrying after EINTR and continuing
 * short writes is up to the caller.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#ifndef _WIN32
#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace veld {
namespace {

FileCalls*& Installed() {
  static FileCalls* calls = nullptr;
  return calls;
}

bool IsDotName(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

int FileCalls::Open(const PathChar* path, int flags, mode_t mode) {
  return open(path, flags, mode);
}
ssize_t FileCalls::Read(int fd, char* data, size_t size) { return read(fd, data, size); }
ssize_t FileCalls::Write(int fd, const char* data, size_t size) { return write(fd, data, size); }
int FileCalls::Sync(int fd) { return fsync(fd); }
int FileCalls::Close(int fd) { return close(fd); }
int FileCalls::Stat(const PathChar* path, struct stat& st) { return stat(path, &st); }
int FileCalls::FileStat(int fd, struct stat& st) { return fstat(fd, &st); }
int FileCalls::ChangeMode(int fd, mode_t mode) { return fchmod(fd, mode); }
int FileCalls::Lock(int fd, int operation) { return flock(fd, operation); }
int FileCalls::Rename(const PathChar* from, const PathChar* to) { return rename(from, to); }
int FileCalls::Unlink(const PathChar* path) { return unlink(path); }

#ifdef _WIN32
bool FileCalls::List(const PathChar* folder, std::vector<std::string>& names) {
  std::error_code ec;
  // The error_code forms end the loop on failure instead of throwing, and the iterator itself
  // leaves out "." and "..".
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::u8string name = it->path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  errno = ec ? ec.value() : 0;
  return !ec;
}
#else
// Names are appended without clearing the vector, and a failure midway leaves those already found
// in it.
bool FileCalls::List(const PathChar* folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!IsDotName(entry->d_name)) names.emplace_back(entry->d_name);
    // readdir leaves errno alone at the end of the folder, so a value left by emplace_back would
    // pass for a read error.
    errno = 0;
  }
  const int error = errno;  // readdir gives nullptr at the end and on an error
  // closedir may change errno, hence the saved copy.
  closedir(dir);
  errno = error;
  return error == 0;
}
#endif

FileCalls& Files() {
  static FileCalls system_calls;
  FileCalls* installed = Installed();
  return installed ? *installed : system_calls;
}

// The pointer has no lock, so swap it only while no other thread uses Files().
void UseFileCalls(FileCalls* calls) { Installed() = calls; }

}  // namespace veld
