/*
 * Carries out POSIX-style file calls with Win32 functions. A failed Win32 call goes through
 * Failed, which turns the thread's last error into errno by way of ErrnoOf; access and mkdtemp
 * rest on the C runtime, which sets errno itself. open wraps a Win32 handle in a runtime
 * descriptor, and flock and fsync get the handle back from that descriptor.
 */
#include "platform/posix_windows.h"

#ifdef _WIN32

#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace veld {

int ErrnoOf(unsigned long windows_error) {
  switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_IO_PENDING: return EWOULDBLOCK;
    default: return EIO;
  }
}

}  // namespace veld

namespace {

// Call it straight after the failing call: another Win32 call in between could overwrite the last
// error.
int Failed() {
  errno = veld::ErrnoOf(GetLastError());
  return -1;
}

// The order of the tests matters: O_CREAT | O_EXCL | O_TRUNC must give CREATE_NEW, so that an
// existing file fails instead of being emptied.
DWORD Disposition(int flags) {
  if ((flags & O_CREAT) && (flags & O_EXCL)) return CREATE_NEW;
  if ((flags & O_CREAT) && (flags & O_TRUNC)) return CREATE_ALWAYS;
  if (flags & O_CREAT) return OPEN_ALWAYS;
  return (flags & O_TRUNC) ? TRUNCATE_EXISTING : OPEN_EXISTING;
}

// O_RDONLY is 0 and can't be tested as a bit, so reading alone is the default case.
DWORD Access(int flags) {
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY: return GENERIC_WRITE;
    case O_RDWR: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int open(const wchar_t* path, int flags, int mode) {
  if (flags & O_DIRECTORY) {
    errno = EISDIR;
    return -1;
  }
  // Only the owner's write bit counts: 0644 gives a normal file, 0444 a read-only one. A caller
  // that creates must pass mode, since its default of 0 has no write bit.
  const DWORD attributes =
      (flags & O_CREAT) && !(mode & 0200) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE file =
      CreateFileW(path, Access(flags), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, Disposition(flags), attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed();
  // Without _O_BINARY the runtime could translate line ends. Once this succeeds the descriptor
  // owns the handle; until then it must be closed here.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file),
                                 (flags & (O_WRONLY | O_RDWR | O_APPEND)) | _O_BINARY);
  if (fd < 0) CloseHandle(file);
  return fd;
}

int stat(const wchar_t* path, struct stat* st) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return Failed();
  std::memset(st, 0, sizeof *st);
  const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  const bool read_only = data.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  st->st_mode = static_cast<unsigned short>((folder ? _S_IFDIR : _S_IFREG) | _S_IREAD |
                                            (read_only ? 0 : _S_IWRITE));
  st->st_nlink = 1;
  st->st_size = static_cast<_off_t>(data.nFileSizeLow);
  return 0;
}

int rename(const wchar_t* from, const wchar_t* to) {
  if (MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return Failed();
}

int unlink(const wchar_t* path) { return DeleteFileW(path) ? 0 : Failed(); }

int access(const wchar_t* path, int mode) { return _waccess(path, mode); }

// A lock on the file's first byte stands for the whole file, as flock's does.
int flock(int fd, int operation) {
  HANDLE file = HandleOf(fd);
  OVERLAPPED at{};
  // The zeroed OVERLAPPED puts the range at offset 0; unlocking must name the same one byte as
  // locking.
  if (operation & LOCK_UN) return UnlockFileEx(file, 0, 1, 0, &at) ? 0 : Failed();
  DWORD how = (operation & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (operation & LOCK_NB) how |= LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(file, how, 0, 1, 0, &at)) return 0;
  // ErrnoOf would make this EACCES, but flock reports a lock held elsewhere as EWOULDBLOCK.
  if (GetLastError() == ERROR_LOCK_VIOLATION) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return Failed();
}

int fsync(int fd) { return FlushFileBuffers(HandleOf(fd)) ? 0 : Failed(); }

// Files have no mode bits to copy on Windows.
int fchmod(int, mode_t) { return 0; }

// The pattern is UTF-8, as std::filesystem::path::string() gives it; the six
// letters that replace its XXXXXX are ASCII.
char* mkdtemp(char* pattern) {
  const size_t size = std::strlen(pattern);
  // Also keeps size - 6 below from wrapping.
  if (size < 6) {
    errno = EINVAL;
    return nullptr;
  }
  const std::u8string utf8(reinterpret_cast<const char8_t*>(pattern), size);
  std::wstring wide = std::filesystem::path(utf8).wstring();
  if (_wmktemp_s(wide.data(), wide.size() + 1) != 0 || _wmkdir(wide.c_str()) != 0) return nullptr;
  // Counted from the end because the lengths can differ: "é/XXXXXX" is 9 bytes but 8 wide
  // characters, so byte 3 takes character 2.
  for (size_t i = 0; i < 6; ++i)
    pattern[size - 6 + i] = static_cast<char>(wide[wide.size() - 6 + i]);
  return pattern;
}

#endif
