// VELDOPEN, VELDRAKE and VELDFINI: each holds all three programs and starts
// with the one it is named after (VELD_FIRST_PROGRAM), in a window.
//   PROGRAM [--lang ja|en] [--record DEMO | --playdemo DEMO | --timedemo DEMO]
// `--lang en` (or VELD_LANG=en) plays in English; the flag wins.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "apps/demo_session.h"
#include "apps/game_dir.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "apps/window_icon.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_recorder.h"
#include "platform/host/sdl.h"
#include "platform/host/sdl_playback.h"
#include "platform/host/stop_signals.h"
#include "platform/host/text_output.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kFarewellShown = std::chrono::seconds(3);

// One class for the three programs, whichever starts: they share one window
// across program switches, and the desktop entry (StartupWMClass) names it.
constexpr veld::WindowIdentity kWindow{"VELDOPEN", veld::kWindowIcon, veld::kWindowIconSize};

constexpr const char* kUsage =
    "usage: " VELD_FIRST_PROGRAM
    " [--lang ja|en] [--record DEMO] | --playdemo DEMO | --timedemo DEMO\n";

struct Options {
  enum class Mode { Play, Record, PlayDemo, TimeDemo } mode = Mode::Play;
  fs::path file;
  std::unique_ptr<veld::DemoFile> demo;  // to play, checked before the window opens
  const char* lang = nullptr;            // --lang's value, if given
  veld::Language language = veld::Language::Japanese;
};

void Say(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", VELD_FIRST_PROGRAM, line.c_str());
}

// A demo that cannot be played or written says so before any window opens.
bool CheckDemoFile(Options& o) {
  std::string error;
  bool ok = true;
  if (o.mode == Options::Mode::Record) {
    ok = veld::CanWriteDemo(o.file, error);
  } else if (o.mode != Options::Mode::Play) {
    o.demo = veld::DemoFile::Open(o.file, error);
    ok = o.demo != nullptr;
  }
  if (!ok) Say(error);
  return ok;
}

// One demo option at most, --lang at most once; nothing when the arguments
// are not one of the usage's forms.
std::optional<Options> ParseArgs(int argc, char** argv) {
  static constexpr std::pair<std::string_view, Options::Mode> kModes[] = {
      {"--record", Options::Mode::Record},
      {"--playdemo", Options::Mode::PlayDemo},
      {"--timedemo", Options::Mode::TimeDemo}};
  Options o;
  bool moded = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view arg = argv[i];
    if (arg == "--lang" && !o.lang) {
      o.lang = argv[i + 1];
      continue;
    }
    bool known = false;
    for (const auto& [name, mode] : kModes)
      if (arg == name && !moded) {
        o.mode = mode;
        o.file = argv[i + 1];
        moded = known = true;
      }
    if (!known) return std::nullopt;
  }
  // A demo plays back in the language it was recorded in.
  const bool playback = o.mode == Options::Mode::PlayDemo || o.mode == Options::Mode::TimeDemo;
  if (playback && o.lang) return std::nullopt;
  return o;
}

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

int ShowEnd(veld::SdlHost& host, const veld::Platform& platform, const veld::ShellResult& result) {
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

int Run(veld::SdlHost& host, const fs::path& game_dir, veld::Language language) {
  veld::Platform platform(host);
  platform.language = language;
  SoundStop sound_stop{host};
  platform.system.SetDirectory(game_dir);
  veld::ShellResult result = veld::RunShell(platform, veld::AllPrograms(), VELD_FIRST_PROGRAM);
  host.StopSound();  // the run is over: silence
  return ShowEnd(host, platform, result);
}

// The whole run, as the programs saw it, is written as it goes and put in
// place when it ends however it ends (the farewell, a fatal error, a closed
// window, an error that escaped the programs).
int Record(veld::SdlHost& host, const fs::path& game_dir, const fs::path& file,
           veld::Language language) {
  std::string error;
  std::optional<veld::DemoHeader> header =
      veld::RecordingHeader(game_dir, host.TimeOfDayCentis(), VELD_FIRST_PROGRAM, language, error);
  std::unique_ptr<veld::RecordingFile> recording =
      header ? veld::RecordingFile::Open(file, error) : nullptr;
  if (!recording) {
    Say(error);
    return 1;
  }
  host.DeferTicks();
  veld::DemoRecorder recorder(host, *header, *recording);
  veld::Platform platform(recorder);
  platform.language = language;
  SoundStop sound_stop{host};
  platform.system.SetDirectory(game_dir);
  std::string escaped;
  veld::ShellResult result =
      veld::RunShellGuarded(platform, veld::AllPrograms(), VELD_FIRST_PROGRAM, &recorder, escaped);
  host.StopSound();
  recorder.Finish(result);
  const bool saved = recording->Commit(error);
  Say(saved ? "demo saved as " + file.string() : error);
  if (!escaped.empty()) {
    Say(escaped);
    return 1;
  }
  const int status = ShowEnd(host, platform, result);
  return saved ? status : 1;
}

int PlayDemo(veld::SdlHost& host, const fs::path& game_dir, veld::DemoFile& demo,
             const fs::path& file, bool timed) {
  std::string error;
  const veld::DemoHeader& header = demo.Header();
  std::unique_ptr<veld::ScratchGameDir> scratch =
      veld::ScratchGameDir::Make(game_dir, header, error);
  if (!scratch) {
    Say(error);
    return 1;
  }
  veld::SdlPlayback machine(
      host, timed ? veld::SdlPlayback::Pace::Fastest : veld::SdlPlayback::Pace::Recorded);
  veld::DemoPlayer player(demo.Reader(), file.string(), machine);
  veld::Platform platform(player);
  platform.language = header.language;
  SoundStop sound_stop{host};
  platform.system.SetDirectory(scratch->Path());
  const auto start = std::chrono::steady_clock::now();
  std::string escaped;
  veld::ShellResult result =
      veld::RunShellGuarded(platform, veld::AllPrograms(), header.program, &player, escaped);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  host.StopSound();
  if (!escaped.empty()) {
    Say(escaped);
    return 1;
  }
  const veld::DemoPlayer::Outcome outcome = player.Finish(result);
  if (outcome == veld::DemoPlayer::Outcome::Diverged) {
    Say(player.Divergence());
    return 1;
  }
  // A timedemo stopped before its end (Esc, a signal) gives its figures so far.
  if (timed) {
    std::printf("%s\n",
                veld::TimedemoLine(player.Frames(), player.PlayTicks(), wall.count()).c_str());
    std::fflush(stdout);
  }
  if (outcome == veld::DemoPlayer::Outcome::Matched) return ShowEnd(host, platform, result);
  if (!timed) return 0;
  Say(veld::TimedemoStoppedLine(player.PlayTicks(), demo.Ticks()));
  return 1;
}

int RunAs(veld::SdlHost& host, const fs::path& game_dir, const Options& o) {
  switch (o.mode) {
    case Options::Mode::Play: return Run(host, game_dir, o.language);
    case Options::Mode::Record: return Record(host, game_dir, o.file, o.language);
    case Options::Mode::PlayDemo: return PlayDemo(host, game_dir, *o.demo, o.file, false);
    case Options::Mode::TimeDemo: return PlayDemo(host, game_dir, *o.demo, o.file, true);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const veld::StopSignals stop_signals;
  std::optional<Options> options = ParseArgs(argc, argv);
  if (!options) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  std::optional<veld::Language> language =
      veld::ChooseLanguage(options->lang, std::getenv("VELD_LANG"));
  if (!language) {
    std::fprintf(stderr, "%s: --lang and VELD_LANG take ja or en\n", VELD_FIRST_PROGRAM);
    return 2;
  }
  options->language = *language;
  try {
    if (!CheckDemoFile(*options)) return 1;
    std::string error;
    std::unique_ptr<veld::SdlHost> host = veld::SdlHost::Open(VELD_FIRST_PROGRAM, kWindow, &error);
    if (!host) {
      Say(error);
      return 1;
    }
    std::optional<fs::path> game_dir = veld::FindGameDirectory(error);
    if (!game_dir) {
      Say(error);
      return 1;
    }
    return RunAs(*host, *game_dir, *options);
  } catch (const std::exception& e) {
    Say(e.what());
    return 1;
  }
}
