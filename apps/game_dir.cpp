/*
 * Decides which folder the programs play in. FindGameDirectory takes the executable's folder when
 * the marker file lies there, and otherwise looks for shipped data at two places relative to it.
 * When it finds shipped data, it works out the user's own folder from the environment and seeds
 * it. Seeding is repeated at every such start, which is how changed shipped files reach a user who
 * already has a folder.
 */
#include "apps/game_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/config.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// The sprite file marks a folder that holds the game's data files.
constexpr char kMarkerFile[] = "VELDRAKE.DAT";
// The shipped data seen from the programs' folder: share/veldrake/ beside
// bin/ (cmake --install), share/games/veldrake/ beside games/ (the package).
constexpr const char* kShippedFromPrograms[] = {VELD_SHIPPED_DATA_DIR, VELD_PACKAGED_DATA_DIR};

// A missing folder or one that cannot be searched simply counts as holding no data.
bool HoldsGameData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / kMarkerFile, ec);
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file the programs only read is copied again when it differs from the
// shipped one; the configuration file only when it is missing.
bool NeedsCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(to, ec)) return true;
  if (from.filename() == kConfigFileName) return false;
  // Sizes are compared first, so both files are read in full only when their sizes agree.
  return fs::file_size(from, ec) != fs::file_size(to, ec) || Contents(from) != Contents(to);
}

bool CopyInto(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // The copy is made under a second name in the same folder and then renamed, so an interrupted
  // copy never leaves a half-written file under the real name. A leftover .part file is
  // overwritten.
  fs::path part = to;
  part += ".part";
  fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  // copy_file also copies the permissions, and shipped files may be read-only; the user's copy
  // must be writable.
  if (!ec) fs::permissions(part, fs::perms::owner_write, fs::perm_options::add, ec);
  if (!ec) fs::rename(part, to, ec);
  if (!ec) return true;
  fs::remove(part, ec);
  error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
  return false;
}

std::optional<fs::path> FolderFromEnvironment(const char* name, const char* below) {
  const char* value = std::getenv(name);
  // Relative paths in these variables are to be ignored.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value) / below;
}

}  // namespace

fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::optional<fs::path> ShippedDataDirectory(const fs::path& bin) {
  // Data beside the executable wins, so a build tree never uses a shipped folder.
  if (HoldsGameData(bin)) return std::nullopt;
  for (const char* relative : kShippedFromPrograms) {
    // Resolves ".." in the text alone: /usr/bin with ../share/veldrake becomes
    // /usr/share/veldrake.
    fs::path shipped = (bin / relative).lexically_normal();
    if (HoldsGameData(shipped)) return shipped;
  }
  return std::nullopt;
}

std::optional<fs::path> UserGameDirectory() {
  std::optional<fs::path> data = FolderFromEnvironment("XDG_DATA_HOME", "");
  if (!data) data = FolderFromEnvironment("HOME", ".local/share");
  if (!data) return std::nullopt;
  return (*data / "veldrake").lexically_normal();
}

bool SeedGameDirectory(const fs::path& shipped, const fs::path& user, std::string& error) {
  std::error_code ec;
  fs::create_directories(user, ec);
  if (ec) {
    error = "cannot make the game directory " + user.string() + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(shipped, ec)) {
    // Subfolders are not followed; only the files directly in the shipped folder are copied.
    if (!entry.is_regular_file(ec)) continue;
    fs::path to = user / entry.path().filename();
    if (NeedsCopy(entry.path(), to) && !CopyInto(entry.path(), to, error)) return false;
  }
  if (ec) error = "cannot read " + shipped.string() + ": " + ec.message();
  return !ec;
}

std::optional<fs::path> FindGameDirectory(std::string& error) {
  fs::path bin = ExecutableDirectory();
  std::optional<fs::path> shipped = ShippedDataDirectory(bin);
  // The executable's folder is also the answer when no marker file was found anywhere.
  if (!shipped) return bin;
  std::optional<fs::path> user = UserGameDirectory();
  if (!user) {
    error = "neither XDG_DATA_HOME nor HOME names a folder for the game directory";
    return std::nullopt;
  }
  if (!SeedGameDirectory(*shipped, *user, error)) return std::nullopt;
  return user;
}

}  // namespace veld
