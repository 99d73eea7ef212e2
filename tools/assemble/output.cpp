#include "tools/assemble/output.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace veld {
namespace {

// The whole of `bytes` in the file `path`. A file that was opened but not
// written in full is removed again; anything already in the way of the name
// is left alone.
bool WriteWhole(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();  // a failed close (a full disk) counts as a failed write
  if (file) return true;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return false;
}

}  // namespace

bool WriteOutput(const std::string& out, std::string_view bytes) {
  const std::string part = out + ".part";
  if (!WriteWhole(part, bytes)) return false;
  std::error_code error;
  std::filesystem::rename(part, out, error);
  if (!error) return true;
  std::filesystem::remove(part, error);
  return false;
}

}  // namespace veld
