// What the fuzz targets share: a game directory of this process for the file
// readers, and the stop on a broken promise of a reader.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "tests/support/temp_dir.h"

namespace veld::fuzz {

namespace fs = std::filesystem;

// Where the folder goes: TMPDIR when set, else memory-backed /dev/shm when
// the machine has it (a file written and read per input is then several
// times faster than on disk), else the system's temporary folder.
inline fs::path TempRoot() {
  std::error_code ec;
  if (getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// A temporary folder made on first use and removed when the process ends, so
// parallel fuzzing processes never share files.
inline const test::TempDir& ProcessDir() {
  static const test::TempDir dir("fuzz", TempRoot());
  return dir;
}

inline const fs::path& GameDir() { return ProcessDir().Path(); }

// The input becomes the whole content of one file of the game directory; a
// file that cannot be written stops the process.
inline void PutGameFile(std::string_view name, const uint8_t* data, size_t size) {
  ProcessDir().Put(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

// A reader broke one of its promises: report it like a crash, so libFuzzer
// keeps the input and the corpus replay fails.
[[noreturn]] inline void Broken(const char* what) {
  fprintf(stderr, "fuzz finding: %s\n", what);
  abort();
}

inline void Expect(bool ok, const char* what) {
  if (!ok) Broken(what);
}

}  // namespace veld::fuzz
