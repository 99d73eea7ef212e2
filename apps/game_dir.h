// The game directory: the folder of the running executable, which holds the
// data files, so the programs start correctly from any working directory.
#pragma once

#include <filesystem>
#include <system_error>

namespace veld {

inline std::filesystem::path ExecutableDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

}  // namespace veld
