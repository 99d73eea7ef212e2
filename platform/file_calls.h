// The system calls through which the game's files are read and replaced
// (file_read.h, file_replace.h), behind one small interface so that a test can
// make any of them fail as a failing disk, a full quota or a read-only folder
// does. Each call returns as the system's own does: -1 (or false) with errno
// set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_windows.h"

namespace veld {

// A path as the system takes it: UTF-8 bytes on POSIX, UTF-16 on Windows.
using PathChar = std::filesystem::path::value_type;

class FileCalls {
 public:
  virtual ~FileCalls() = default;

  virtual int Open(const PathChar* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, char* data, size_t size);
  virtual ssize_t Write(int fd, const char* data, size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Stat(const PathChar* path, struct stat& st);
  virtual int FileStat(int fd, struct stat& st);
  virtual int ChangeMode(int fd, mode_t mode);
  virtual int Lock(int fd, int operation);  // flock(2)
  virtual int Rename(const PathChar* from, const PathChar* to);
  virtual int Unlink(const PathChar* path);
  // The names in a folder, "." and ".." left out; false when it cannot be
  // listed to its end.
  virtual bool List(const PathChar* folder, std::vector<std::string>& names);
};

// The calls in use: the system's own unless a test has put others in place.
FileCalls& Files();

// Puts `calls` in place of the system's own; nullptr puts those back. The
// caller keeps `calls` alive while they are in place.
void UseFileCalls(FileCalls* calls);

}  // namespace veld
