// What the window programs, veld-run and the page share about demo files:
// reading and writing them, the header of a new recording, a run that
// writes its recording however it ends, and the timing line of --timedemo.
// A playback runs in a game directory of its own (scratch_game_dir.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/demo/demo.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_writer.h"
#include "platform/output_file.h"
#include "platform/shell.h"

namespace veld {

// A demo file to play: checked whole when it is opened (every line, every
// limit), so a bad file is refused before anything plays, then read again
// from its start a piece at a time as the playback goes.
class DemoFile {
 public:
  // Nothing, with a one-line reason (FILE:LINE: ...), when the file is no
  // demo this build can play.
  static std::unique_ptr<DemoFile> Open(const std::filesystem::path& file, std::string& error);
  ~DemoFile();
  DemoFile(const DemoFile&) = delete;
  DemoFile& operator=(const DemoFile&) = delete;

  const DemoHeader& Header() const { return reader_->Header(); }
  // Past the header, at the first event.
  DemoReader& Reader() { return *reader_; }
  uint64_t Ticks() const { return ticks_; }  // the demo's machine time

 private:
  class Source;
  explicit DemoFile(int fd);

  int fd_;
  uint64_t ticks_ = 0;
  std::unique_ptr<Source> source_;
  std::unique_ptr<DemoReader> reader_;
};

// The header of a demo's text held in memory (the page's), named `name`,
// when the whole text is a demo this build can play; nothing, with a
// one-line reason, when it is not.
std::optional<DemoHeader> CheckDemo(std::string_view text, const std::string& name,
                                    std::string& error);

// A recording's file, written as the run goes into a temporary file beside
// it (platform/output_file.h) and put in place at the end, all or nothing.
class RecordingFile final : public DemoOutput {
 public:
  // Nothing, with a reason, when no file can be made there.
  static std::unique_ptr<RecordingFile> Open(const std::filesystem::path& file, std::string& error);
  void Write(std::string_view text) override { out_.Write(text); }
  // After the recorder's Finish; false with a reason.
  bool Commit(std::string& error);

 private:
  explicit RecordingFile(std::filesystem::path file) : file_(std::move(file)) {}
  std::filesystem::path file_;
  OutputFile out_;
};

// False with a reason when a demo could never be written to `file`, checked
// before a recording starts so a long game is not lost at its end.
bool CanWriteDemo(const std::filesystem::path& file, std::string& error);

// The header of a run about to start in `game_dir`: VELDRAKE.CFG as it is
// there now. Nothing, with a reason, when the file cannot be read.
std::optional<DemoHeader> RecordingHeader(const std::filesystem::path& game_dir,
                                          int32_t clock_centis, std::string program,
                                          Language language, std::string& error);

// Runs the shell; anything that escapes it besides what RunShell handles (a
// host's failure, memory running out) ends the run as a closed window
// would, with its reason in `escaped`, so a recording is still written and
// a playback still cleans up after itself.
ShellResult RunShellGuarded(Platform& platform, ProgramTable programs, std::string first,
                            ShellObserver* observer, std::string& escaped);

// "12345 frames, 1234.56 machine s in 0.62 wall s: 1991 x real time, 19911 frames/s"
std::string TimedemoLine(uint64_t frames, uint64_t ticks, double wall_seconds);
// "stopped at 12.00 of 1234.56 machine s": a timedemo stopped (Esc, a signal)
// before the demo's end.
std::string TimedemoStoppedLine(uint64_t ticks, uint64_t demo_ticks);

}  // namespace veld
