// VELDOPEN, VELDRAKE and VELDFINI: each holds all three programs and starts
// with the one it is named after (VELD_FIRST_PROGRAM), in a window.
// `--lang en` (or VELD_LANG=en) plays in English.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/game_dir.h"
#include "apps/programs.h"
#include "apps/window_icon.h"
#include "platform/host/sdl.h"
#include "platform/host/text_output.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace {

constexpr auto kFarewellShown = std::chrono::seconds(3);

// One class for the three programs, whichever starts: they share one window
// across program switches, and the desktop entry (StartupWMClass) names it.
constexpr veld::WindowIdentity kWindow{"VELDOPEN", veld::kWindowIcon, veld::kWindowIconSize};

// The farewell line stays with the user as the program's last output.
void WriteTextLayer(const veld::Screen& screen) {
  for (const std::string& line : veld::TextLayerOutput(screen)) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Stops the play tick before the platform it ticks goes away, however the
// run ends.
struct SoundStop {
  veld::SdlHost& host;
  ~SoundStop() { host.StopSound(); }
};

// The value of --lang, if given; nullptr otherwise.
const char* LangFlag(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--lang") == 0) return argv[i + 1];
  return nullptr;
}

int Run(veld::SdlHost& host, const std::filesystem::path& game_dir, veld::Language language) {
  veld::Platform platform(host);
  platform.language = language;
  SoundStop sound_stop{host};
  platform.system.SetDirectory(game_dir);
  veld::ShellResult result = veld::RunShell(platform, veld::AllPrograms(), VELD_FIRST_PROGRAM);
  host.StopSound();  // the run is over: silence
  switch (result.how) {
    case veld::ShellResult::How::Ended:
      WriteTextLayer(platform.screen);
      host.ShowUntilKey(kFarewellShown);
      return 0;
    case veld::ShellResult::How::Fatal:
      std::fprintf(stderr, "%s\n", veld::ErrorReport(result.error).c_str());
      host.ShowUntilKey(std::nullopt);
      return 1;
    case veld::ShellResult::How::Closed:
    case veld::ShellResult::How::TimeLimit: break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<veld::Language> language =
      veld::ChooseLanguage(LangFlag(argc, argv), std::getenv("VELD_LANG"));
  if (!language) {
    std::fprintf(stderr, "%s: --lang and VELD_LANG take ja or en\n", VELD_FIRST_PROGRAM);
    return 2;
  }
  try {
    std::string error;
    std::unique_ptr<veld::SdlHost> host = veld::SdlHost::Open(VELD_FIRST_PROGRAM, kWindow, &error);
    if (!host) {
      std::fprintf(stderr, "%s: %s\n", VELD_FIRST_PROGRAM, error.c_str());
      return 1;
    }
    std::optional<std::filesystem::path> game_dir = veld::FindGameDirectory(error);
    if (!game_dir) {
      std::fprintf(stderr, "%s: %s\n", VELD_FIRST_PROGRAM, error.c_str());
      return 1;
    }
    return Run(*host, *game_dir, *language);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", VELD_FIRST_PROGRAM, e.what());
    return 1;
  }
}
