#include "apps/game_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "data/config.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"

#ifdef _WIN32
#include <windows.h>
// windows.h names its own ReplaceFile (ReplaceFileA or W).
#undef ReplaceFile
#endif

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

// A file the programs only read is copied again when it differs from the
// shipped one (or cannot be read); the configuration file only when it is
// missing.
bool NeedsCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::exists(to, ec)) return true;
  if (from.filename() == kConfigFileName) return false;
  if (fs::file_size(from, ec) != fs::file_size(to, ec)) return true;
  std::string shipped, copied;
  return !LoadWholeFile(from, shipped, ec) || !LoadWholeFile(to, copied, ec) || shipped != copied;
}

// Each copy is written whole under a name of its own and then renamed into
// place, so programs started at once on a fresh folder never meet a half
// copy, and one that finds the file already there goes on.
bool CopyInto(const fs::path& from, const fs::path& to, std::string& error) {
  std::string contents;
  std::error_code ec;
  if (LoadWholeFile(from, contents, ec) && ReplaceFile(to, contents, ec)) return true;
  error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
  return false;
}

#ifdef _WIN32
// Windows: %APPDATA%, the user's roaming application data, in UTF-16 so a
// Japanese user name is kept.
std::optional<fs::path> FolderFromEnvironment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  if (value == nullptr || !fs::path(value).is_absolute()) return std::nullopt;
  return fs::path(value);
}
#else
std::optional<fs::path> FolderFromEnvironment(const char* name, const char* below) {
  const char* value = std::getenv(name);
  // Relative paths in these variables are to be ignored.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value) / below;
}
#endif

}  // namespace

#ifdef _WIN32
fs::path ExecutableDirectory() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) {
      std::error_code ec;
      return fs::current_path(ec);
    }
    if (n < name.size()) return fs::path(name.substr(0, n)).parent_path();
    name.resize(name.size() * 2);
  }
}

// %APPDATA%\VELDRAKE.
std::optional<fs::path> UserGameDirectory() {
  std::optional<fs::path> data = FolderFromEnvironment(L"APPDATA");
  if (!data) return std::nullopt;
  return (*data / "VELDRAKE").lexically_normal();
}
#else
fs::path ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::optional<fs::path> UserGameDirectory() {
  std::optional<fs::path> data = FolderFromEnvironment("XDG_DATA_HOME", "");
  if (!data) data = FolderFromEnvironment("HOME", ".local/share");
  if (!data) return std::nullopt;
  return (*data / "veldrake").lexically_normal();
}
#endif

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

bool SeedGameDirectory(const fs::path& shipped, const fs::path& user, std::string& error) {
  std::error_code ec;
  fs::create_directories(user, ec);
  if (ec) {
    error = "cannot make the game directory " + user.string() + ": " + ec.message();
    return false;
  }
  // Stepped with an error code: a listing that fails part way is reported,
  // not thrown.
  for (fs::directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    fs::path to = user / it->path().filename();
    if (NeedsCopy(it->path(), to) && !CopyInto(it->path(), to, error)) return false;
  }
  if (ec) error = "cannot read " + shipped.string() + ": " + ec.message();
  return !ec;
}

std::optional<fs::path> FindGameDirectory(std::string& error) {
  fs::path bin = ExecutableDirectory();
  std::optional<fs::path> shipped = ShippedDataDirectory(bin);
  if (!shipped) return bin;
  std::optional<fs::path> user = UserGameDirectory();
  if (!user) {
#ifdef _WIN32
    error = "APPDATA names no folder for the game directory";
#else
    error = "neither XDG_DATA_HOME nor HOME names a folder for the game directory";
#endif
    return std::nullopt;
  }
  if (!SeedGameDirectory(*shipped, *user, error)) return std::nullopt;
  return user;
}

}  // namespace veld
