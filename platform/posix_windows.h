// The POSIX file calls the file layer makes, on Windows: the same names and
// results (-1 with errno set, from GetLastError), taking the wide paths that
// std::filesystem::path holds there, so a folder under a Japanese user name
// works. Files are opened shared for deletion, so a temporary file can be
// renamed over its target while it is open and locked, as on POSIX;
// rename replaces the target with MoveFileExW, written through to disk.
#pragma once

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>

// Flags without a meaning on Windows are no bits at all; O_DIRECTORY is
// refused, since a folder opens as no file descriptor there.
#define O_CLOEXEC _O_NOINHERIT
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0x200000
#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

int open(const wchar_t* path, int flags, int mode = 0);
int stat(const wchar_t* path, struct stat* st);
int rename(const wchar_t* from, const wchar_t* to);
int unlink(const wchar_t* path);
int access(const wchar_t* path, int mode);
int flock(int fd, int operation);
int fsync(int fd);
int fchmod(int fd, mode_t mode);
char* mkdtemp(char* pattern);

namespace veld {
// The errno for a Windows error code.
int ErrnoOf(unsigned long windows_error);
}  // namespace veld

#endif
