// A folder of its own for one test's files (or one process's), made empty and
// removed with everything in it when the object goes, so tests running side
// by side never see each other's files.
#pragma once

#include <stdlib.h>
#ifdef _WIN32
#include "platform/posix_windows.h"  // mkdtemp
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace veld::test {

class TempDir {
 public:
  // The folder is ROOT/veld-STEM-XXXXXX; the stem tells whose a left-over
  // folder was.
  explicit TempDir(std::string_view stem,
                   const std::filesystem::path& root = std::filesystem::temp_directory_path()) {
    std::string pattern = (root / ("veld-" + std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    // UTF-8 on Windows (see apps/scratch_game_dir.cpp); the bytes on POSIX.
    path_ = std::filesystem::path(std::u8string(pattern.begin(), pattern.end()));
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  bool Exists(const std::filesystem::path& name) const {
    return std::filesystem::exists(path_ / name);
  }

  // Makes the file hold exactly `bytes`. A file that cannot be written throws,
  // so a test never goes on with data it did not lay down.
  void Put(const std::filesystem::path& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
  }
  // The file's bytes; empty when there is no such file.
  std::string Get(const std::filesystem::path& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace veld::test
