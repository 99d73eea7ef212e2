// A real frame for the guide: a demo played headless to a moment, and the
// screen as the display showed it then, with the language it speaks.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/language.h"
#include "platform/screen.h"

namespace veld::guide {

struct Frame {
  std::unique_ptr<Screen> screen;  // what the display showed at the moment
  Language language = kOriginalLanguage;
};

// Plays `demo` in a scratch copy of `game_dir` until `seconds` of machine time
// and takes the picture the last refresh before then showed (what
// `veld-run --playdemo DEMO --shot SECONDS=...` writes). Throws
// std::runtime_error with a one-line reason: a file that is no demo, a
// playback that diverges, a demo that ends before the moment.
Frame CaptureFrame(const std::filesystem::path& demo, double seconds,
                   const std::filesystem::path& game_dir);

}  // namespace veld::guide
