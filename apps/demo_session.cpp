/*
 * Turns demo files into Demo values and back, and prepares what recording and playback need on
 * disk. LoadDemo checks and reads a file, then hands its text to ParseDemo, which reads it against
 * the table of programs. veld-run calls CanWriteDemo and RecordingHeader before a recorded run and
 * SaveDemo after it. A playback runs in the folder that ScratchGameDir::Make fills, which lives as
 * long as the returned object. Failures come back as an empty or false result with the reason in
 * `error`; on success `error` is left alone.
 */
#include "apps/demo_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "apps/programs.h"
#include "data/config.h"
#include "platform/demo/demo_text.h"
#include "platform/errors.h"
#include "platform/file_replace.h"
#include "platform/sjis.h"
#include "platform/system.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Far beyond a day's recording in the window; a file larger than this is
// not a demo.
constexpr std::uintmax_t kMaxDemoBytes = 256u << 20;

// Adds no quote marks: the path goes into a message as it is, whereas streaming a path would put
// it in quotes.
std::string Quoted(const fs::path& path) { return path.string(); }

// The files a playback needs: every data file of the game directory, which
// are plain 8.3 names; not the settings, not the window's screenshots.
bool IsDataFile(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // A file that cannot be examined counts as not regular and is skipped. The error stays in this
  // function, so the caller's own error code is untouched.
  std::error_code ec;
  return entry.is_regular_file(ec) && IsValidFileName(name) && name != kConfigFileName &&
         !name.ends_with(".PNG");
}

}  // namespace

std::optional<Demo> ParseDemo(std::string_view text, const std::string& name, std::string& error) {
  try {
    return ReadDemo(text, AllPrograms());
  } catch (const DemoError& e) {
    // Gives NAME:LINE: REASON, so a bad twelfth line of run.demo reads "run.demo:12: ...".
    error = name + ":" + std::to_string(e.line) + ": " + e.what;
    return std::nullopt;
  }
}

std::optional<Demo> LoadDemo(const fs::path& file, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = Quoted(file) + ": no such demo file";
    return std::nullopt;
  }
  // On an error file_size returns the largest uintmax_t, so a file whose size cannot be read is
  // refused here too.
  if (fs::file_size(file, ec) > kMaxDemoBytes) {
    error = Quoted(file) + ": too large to be a demo";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad() || !in.is_open()) {
    error = Quoted(file) + ": cannot be read";
    return std::nullopt;
  }
  return ParseDemo(text, Quoted(file), error);
}

bool SaveDemo(const fs::path& file, const Demo& demo, std::string& error) {
  if (ReplaceFile(file, FormatDemo(demo))) return true;
  // The reason is taken from errno, so no other system call may come between ReplaceFile and this
  // line.
  error = "cannot write the demo " + Quoted(file) + ": " + std::strerror(errno);
  return false;
}

bool CanWriteDemo(const fs::path& file, std::string& error) {
  // A bare name such as "run.demo" has an empty parent path, which is no directory; "." stands for
  // the working directory instead.
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    error = "cannot record into " + Quoted(file) + ": it is a folder";
  } else if (!fs::is_directory(folder, ec)) {
    error = "cannot record into " + Quoted(file) + ": no folder " + Quoted(folder);
  } else if (access(folder.c_str(), W_OK) != 0) {
    error = "cannot record into " + Quoted(file) + ": " + std::strerror(errno);
  } else {
    return true;
  }
  return false;
}

std::optional<DemoHeader> RecordingHeader(const fs::path& game_dir, int32_t clock_centis,
                                          std::string program, Language language,
                                          std::string& error) {
  System system(nullptr);
  system.SetDirectory(game_dir);
  try {
    Config config = ReadConfig(system);
    // ScratchGameDir::Make reads these four values back by position, so their order must be the
    // same in both places.
    return DemoHeader{clock_centis,
                      {config.WallMode, config.KeyMode, config.Speed, config.LaunchFlag},
                      std::move(program),
                      language};
  } catch (const FatalError& e) {
    error = "cannot record: " + Quoted(game_dir / kConfigFileName) + " cannot be read (" +
            Utf8(e.message) + ")";
    return std::nullopt;
  }
}

std::unique_ptr<ScratchGameDir> ScratchGameDir::Make(const fs::path& game_dir,
                                                     const DemoHeader& header, std::string& error) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "veld-demo-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string itself, so `pattern` then holds the real
  // path of the new folder.
  if (ec || mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a folder for the playback: " + std::string(std::strerror(errno));
    return nullptr;
  }
  // From here `scratch` owns the folder, so each later return of nullptr also removes it with
  // whatever was copied.
  std::unique_ptr<ScratchGameDir> scratch(new ScratchGameDir(pattern));
  for (const fs::directory_entry& entry : fs::directory_iterator(game_dir, ec)) {
    if (!IsDataFile(entry)) continue;
    // copy_file returns false on an error and leaves the reason in `ec`, which the check after the
    // loop reports.
    if (!fs::copy_file(entry.path(), scratch->path_ / entry.path().filename(), ec)) break;
  }
  if (ec) {
    error = "cannot copy the game's files for the playback: " + ec.message();
    return nullptr;
  }
  System system(nullptr);
  system.SetDirectory(scratch->path_);
  const auto& c = header.config;
  // The player's settings file was left out of the copy, so the playback sees the demo's settings
  // and not the player's.
  try {
    WriteConfig(system, Config{static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                               static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3])});
  } catch (const FatalError&) {
    error = "cannot write the playback's settings in " + Quoted(scratch->path_);
    return nullptr;
  }
  return scratch;
}

ScratchGameDir::~ScratchGameDir() {
  // The error code form is used because a destructor must not throw; a folder that cannot be
  // removed is left behind.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TimedemoLine(uint64_t frames, uint64_t ticks, double wall_seconds) {
  const double machine = static_cast<double>(ticks) / kDemoTicksPerSecond;
  // Guards the divisions against a run too short to measure; the printed wall time is still the
  // one passed in. With 600 frames, 10 machine seconds and 0.5 wall seconds the line ends "20 x
  // real time, 1200 frames/s".
  const double wall = wall_seconds > 0 ? wall_seconds : 1e-9;
  char line[160];
  std::snprintf(line, sizeof line,
                "%llu frames, %.2f machine s in %.3f wall s: %.0f x real time, %.0f frames/s",
                static_cast<unsigned long long>(frames), machine, wall_seconds, machine / wall,
                static_cast<double>(frames) / wall);
  return line;
}

}  // namespace veld
