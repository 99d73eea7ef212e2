/*
 * Opens, checks and times demo files, and prepares and guards the runs that record them. A demo
 * file is read twice through one descriptor: a first reader goes through every event to check the
 * text and count its ticks, then the descriptor is rewound and a second reader serves the
 * playback. Failures inside the demo reader travel as DemoError and are turned here into a
 * one-line reason with name and line. The functions hand such reasons back through a string
 * argument, so the caller decides where they are shown.
 */
#include "apps/demo_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include "platform/posix_windows.h"
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "apps/programs.h"
#include "data/config.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "platform/system.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Far beyond a day's recording in the window; a file larger than this is
// not a demo.
constexpr std::uintmax_t kMaxDemoBytes = 256u << 20;

std::string Quoted(const fs::path& path) { return path.string(); }

}  // namespace

// --- Reading ---------------------------------------------------------------------

// The file's bytes, read as the reader asks for them.
class DemoFile::Source final : public DemoSource {
 public:
  // Borrows the descriptor; the DemoFile that owns this source closes it.
  explicit Source(int fd) : fd_(fd) {}
  size_t Read(char* data, size_t size) override {
    for (;;) {
      const ssize_t n = read(fd_, data, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR)
        throw DemoError{0, std::string("cannot be read: ") + std::strerror(errno)};
    }
  }

 private:
  int fd_;
};

DemoFile::DemoFile(int fd) : fd_(fd) {}

DemoFile::~DemoFile() {
  // The reader draws on source_, which reads from fd_, so it goes before the descriptor is closed.
  reader_.reset();
  close(fd_);
}

std::unique_ptr<DemoFile> DemoFile::Open(const fs::path& file, std::string& error) {
  const std::string name = Quoted(file);
  // Not blocking on a pipe: only a file is read.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = name + (errno == ENOENT ? std::string(": no such demo file")
                                    : ": cannot be read: " + std::string(std::strerror(errno)));
    return nullptr;
  }
  // From here the descriptor belongs to `demo`, so each early return below closes it.
  std::unique_ptr<DemoFile> demo(new DemoFile(fd));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = name + (S_ISDIR(info.st_mode) ? ": is a directory" : ": not a file");
    return nullptr;
  }
  // Refused before the full check reads it; a file of exactly 268,435,456 bytes still passes.
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxDemoBytes) {
    error = name + ": too large to be a demo";
    return nullptr;
  }
  try {
    demo->source_ = std::make_unique<Source>(fd);
    // This reader exists only for the check. The loop needs no body: a bad line leaves it as a
    // DemoError, and after the last event Ticks() holds the whole demo's length.
    DemoReader check(*demo->source_, AllPrograms());
    for (DemoEvent e; check.Next(e);) {}
    demo->ticks_ = check.Ticks();
    // The check has used up the descriptor's position, so playback needs both a rewind to byte 0
    // and a fresh reader that meets the header again.
    if (lseek(fd, 0, SEEK_SET) != 0) throw DemoError{1, "cannot be read again"};
    demo->reader_ = std::make_unique<DemoReader>(*demo->source_, AllPrograms());
  } catch (const DemoError& e) {
    error = name + ":" + std::to_string(e.line) + ": " + e.what;
    return nullptr;
  }
  return demo;
}

std::optional<DemoHeader> CheckDemo(std::string_view text, const std::string& name,
                                    std::string& error) {
  try {
    DemoTextSource source(text);
    DemoReader check(source, AllPrograms());
    // Runs through the whole text, so a fault in its last line also refuses it, although only the
    // header is returned.
    for (DemoEvent e; check.Next(e);) {}
    return check.Header();
  } catch (const DemoError& e) {
    error = name + ":" + std::to_string(e.line) + ": " + e.what;
    return std::nullopt;
  }
}

// --- Recording ---------------------------------------------------------------------

std::unique_ptr<RecordingFile> RecordingFile::Open(const fs::path& file, std::string& error) {
  std::unique_ptr<RecordingFile> recording(new RecordingFile(file));
  if (recording->out_.Open(file)) return recording;
  error = "cannot record into " + Quoted(file) + ": " + recording->out_.Error();
  return nullptr;
}

bool RecordingFile::Commit(std::string& error) {
  if (out_.Commit()) return true;
  error = "cannot write the demo " + Quoted(file_) + ": " + out_.Error();
  return false;
}

// `escaped` is written only when something was thrown. A caller that wants to tell such an end
// from a window really closed must pass it in empty, since both return How::Closed.
ShellResult RunShellGuarded(Platform& platform, ProgramTable programs, std::string first,
                            ShellObserver* observer, std::string& escaped) {
  try {
    return RunShell(platform, programs, std::move(first), observer);
  } catch (const std::exception& e) {
    escaped = e.what();
  } catch (const FatalError& e) {
    escaped = ErrorReport(e);
  } catch (...) {
    escaped = "the run stopped on an unknown error";
  }
  return {ShellResult::How::Closed};
}

bool CanWriteDemo(const fs::path& file, std::string& error) {
  // A bare name such as "run.dem" has no parent path; it would be written into the working
  // directory, so "." is tested instead.
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  // Only looks and creates nothing, so a refused name leaves no trace on the disk. The error code
  // keeps the file tests from throwing; a folder that cannot be examined counts as missing.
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
  // A System of its own, pointed at the game directory, reads the settings the way ReadConfig
  // expects, apart from the run that is about to start.
  System system(nullptr);
  system.SetDirectory(game_dir);
  try {
    Config config = ReadConfig(system);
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

std::string TimedemoLine(uint64_t frames, uint64_t ticks, double wall_seconds) {
  const double machine = static_cast<double>(ticks) / kDemoTicksPerSecond;
  // A time of zero would divide by zero, so the two rates use a nanosecond instead; the line still
  // prints the time as measured.
  const double wall = wall_seconds > 0 ? wall_seconds : 1e-9;
  char line[160];
  std::snprintf(line, sizeof line,
                "%llu frames, %.2f machine s in %.3f wall s: %.0f x real time, %.0f frames/s",
                static_cast<unsigned long long>(frames), machine, wall_seconds, machine / wall,
                static_cast<double>(frames) / wall);
  return line;
}

std::string TimedemoStoppedLine(uint64_t ticks, uint64_t demo_ticks) {
  // snprintf stops at the buffer's size and ends the text with a null, so a huge count shortens
  // the line instead of overrunning it.
  char line[96];
  std::snprintf(line, sizeof line, "stopped at %.2f of %.2f machine s",
                static_cast<double>(ticks) / kDemoTicksPerSecond,
                static_cast<double>(demo_ticks) / kDemoTicksPerSecond);
  return line;
}

}  // namespace veld
