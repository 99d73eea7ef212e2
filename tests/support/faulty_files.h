// A failing disk for the file layer's tests: the system's file calls, with
// the ones a rule picks failing or cut short.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_calls.h"

namespace veld::test {

enum class Call {
  Open,
  Read,
  Write,
  Sync,
  Close,
  Stat,
  FileStat,
  ChangeMode,
  Lock,
  Rename,
  Unlink,
  List
};

inline const char* CallName(Call call) {
  static const char* const kNames[] = {"open",  "read",   "write",  "fsync",
                                       "close", "stat",   "fstat",  "fchmod",
                                       "flock", "rename", "unlink", "getdents64"};
  return kNames[static_cast<int>(call)];
}

// A rule's answer that makes a read or write move only half the bytes asked
// for (at least one), as a signal or a nearly full disk does.
inline constexpr int kShort = -1;

// Puts itself in place of the system's calls for its lifetime. The rule is
// asked before each call, with the path the call is about (for a call on an
// open file, the path it was opened with): 0 lets it run, an errno value
// makes it fail with that error, kShort shortens a read or write.
class FaultyFiles : public FileCalls {
 public:
  using Rule = std::function<int(Call, const std::string& path)>;
  explicit FaultyFiles(Rule rule) : rule_(std::move(rule)) { UseFileCalls(this); }
  ~FaultyFiles() override { UseFileCalls(nullptr); }
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  // The rule that fails the nth (from 1) call of one kind only.
  static Rule Nth(Call call, int nth, int error) {
    return [call, nth, error, seen = 0](Call c, const std::string&) mutable {
      return c == call && ++seen == nth ? error : 0;
    };
  }

  int Open(const char* path, int flags, mode_t mode) override {
    if (Fails(Call::Open, path)) return -1;
    int fd = FileCalls::Open(path, flags, mode);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t Read(int fd, char* data, size_t size) override {
    return Moves(Call::Read, fd, size) ? FileCalls::Read(fd, data, size_) : -1;
  }
  ssize_t Write(int fd, const char* data, size_t size) override {
    return Moves(Call::Write, fd, size) ? FileCalls::Write(fd, data, size_) : -1;
  }
  int Sync(int fd) override { return Fails(Call::Sync, paths_[fd]) ? -1 : FileCalls::Sync(fd); }
  // A failed close still closes, as on Linux.
  int Close(int fd) override {
    bool fails = Fails(Call::Close, paths_[fd]);
    paths_.erase(fd);
    int closed = FileCalls::Close(fd);
    return fails ? -1 : closed;
  }
  int Stat(const char* path, struct stat& st) override {
    return Fails(Call::Stat, path) ? -1 : FileCalls::Stat(path, st);
  }
  int FileStat(int fd, struct stat& st) override {
    return Fails(Call::FileStat, paths_[fd]) ? -1 : FileCalls::FileStat(fd, st);
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Fails(Call::ChangeMode, paths_[fd]) ? -1 : FileCalls::ChangeMode(fd, mode);
  }
  int Lock(int fd, int operation) override {
    return Fails(Call::Lock, paths_[fd]) ? -1 : FileCalls::Lock(fd, operation);
  }
  int Rename(const char* from, const char* to) override {
    return Fails(Call::Rename, to) ? -1 : FileCalls::Rename(from, to);
  }
  int Unlink(const char* path) override {
    return Fails(Call::Unlink, path) ? -1 : FileCalls::Unlink(path);
  }
  // A failing listing has found part of the folder, as readdir has.
  bool List(const char* folder, std::vector<std::string>& names) override {
    if (!Fails(Call::List, folder)) return FileCalls::List(folder, names);
    int error = errno;
    std::vector<std::string> all;
    FileCalls::List(folder, all);
    names.insert(names.end(), all.begin(), all.begin() + static_cast<long>(all.size() / 2));
    errno = error;
    return false;
  }

  int Struck() const { return struck_; }  // the calls that failed or were cut short

 private:
  // True, with errno set, when the call is to fail.
  bool Fails(Call call, const std::string& path) {
    int error = rule_(call, path);
    if (error <= 0) return false;
    ++struck_;
    errno = error;
    return true;
  }
  // True when the call is to run, moving size_ bytes.
  bool Moves(Call call, int fd, size_t size) {
    int error = rule_(call, paths_[fd]);
    size_ = size;
    if (error == 0) return true;
    ++struck_;
    if (error != kShort) {
      errno = error;
      return false;
    }
    size_ = size > 1 ? size / 2 : size;
    return true;
  }

  Rule rule_;
  std::map<int, std::string> paths_;  // of the files open
  size_t size_ = 0;
  int struck_ = 0;
};

}  // namespace veld::test
