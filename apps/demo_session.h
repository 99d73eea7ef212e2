// What the window programs, veld-run and the page share about demo files:
// loading and saving them, the header of a new recording, the scratch game
// directory a playback runs in, and the timing line of --timedemo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/demo/demo.h"

namespace veld {

// The demo in `file`, or nothing with a one-line reason (FILE:LINE: ...).
std::optional<Demo> LoadDemo(const std::filesystem::path& file, std::string& error);
// The same for a demo's text already in memory (the page's), named `name`.
std::optional<Demo> ParseDemo(std::string_view text, const std::string& name, std::string& error);

// Writes the file all or nothing; false with a reason.
bool SaveDemo(const std::filesystem::path& file, const Demo& demo, std::string& error);

// False with a reason when a demo could never be written to `file`, checked
// before a recording starts so a long game is not lost at its end.
bool CanWriteDemo(const std::filesystem::path& file, std::string& error);

// The header of a run about to start in `game_dir`: VELDRAKE.CFG as it is
// there now. Nothing, with a reason, when the file cannot be read.
std::optional<DemoHeader> RecordingHeader(const std::filesystem::path& game_dir,
                                          int32_t clock_centis, std::string program,
                                          Language language, std::string& error);

// A game directory of its own for one playback: the data files of the
// player's game directory and a VELDRAKE.CFG as the demo's header gives it,
// removed again afterwards, so a playback never touches the player's
// settings.
class ScratchGameDir {
 public:
  static std::unique_ptr<ScratchGameDir> Make(const std::filesystem::path& game_dir,
                                              const DemoHeader& header, std::string& error);
  ~ScratchGameDir();
  ScratchGameDir(const ScratchGameDir&) = delete;
  ScratchGameDir& operator=(const ScratchGameDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  explicit ScratchGameDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// "12345 frames, 1234.56 machine s in 0.62 wall s: 1991 x real time, 19911 frames/s"
std::string TimedemoLine(uint64_t frames, uint64_t ticks, double wall_seconds);

}  // namespace veld
