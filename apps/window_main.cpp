// VELDOPEN, VELDRAKE and VELDFINI: each holds all three programs and starts
// with the one it is named after (VELD_FIRST_PROGRAM), in a window. The
// command line's forms are in apps/usage/window.txt.
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "apps/command_line.h"
#include "apps/demo_session.h"
#include "apps/game_dir.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "apps/usage/window.h"
#include "apps/window_icon.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_recorder.h"
#include "platform/host/common/stop_signals.h"
#include "platform/host/common/text_output.h"
#include "platform/host/sdl/sdl.h"
#include "platform/host/sdl/sdl_playback.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kFarewellShown = std::chrono::seconds(3);

// One class for the three programs, whichever starts: they share one window
// across program switches, and the desktop entry is named after it.
constexpr veld::WindowIdentity kWindow{VELD_APP_ID, "VELDRAKE", veld::kWindowIcon,
                                       veld::kWindowIconSize};

struct Options {
  enum class Mode { Play, Record, PlayDemo, TimeDemo, Help, Version } mode = Mode::Play;
  fs::path file;
  std::unique_ptr<veld::DemoFile> demo;  // to play, checked before the window opens
  const char* lang = nullptr;            // --lang's value, if given
  veld::Language language = veld::kOriginalLanguage;
};

struct UsageError {
  std::string reason;
};

// A Windows program started from its icon or the Start menu has no console
// (nor any stream in its place), so its answers and complaints are shown in
// a message box there.
void Tell(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
  if (_get_osfhandle(_fileno(stream)) < 0) {
    SDL_ShowSimpleMessageBox(stream == stderr ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION,
                             VELD_FIRST_PROGRAM, text.c_str(), nullptr);
    return;
  }
#endif
  std::fputs(text.c_str(), stream);
}

void Say(const std::string& line) {
  Tell(stderr, std::string(VELD_FIRST_PROGRAM) + ": " + line + "\n");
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

// --help or --version alone wins; otherwise one demo option at most and
// --lang at most once, each with its value.
Options ParseArgs(int argc, char** argv) {
  static constexpr std::pair<std::string_view, Options::Mode> kModes[] = {
      {"--record", Options::Mode::Record},
      {"--playdemo", Options::Mode::PlayDemo},
      {"--timedemo", Options::Mode::TimeDemo}};
  Options o;
  bool moded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "--version") {
      o.mode = arg == "--help" ? Options::Mode::Help : Options::Mode::Version;
      return o;
    }
    const auto mode = std::find_if(std::begin(kModes), std::end(kModes),
                                   [&](const auto& m) { return m.first == arg; });
    if (arg != "--lang" && mode == std::end(kModes))
      throw UsageError{(arg.starts_with("-") ? "unknown option " : "unexpected argument ") + arg};
    if (i + 1 >= argc) throw UsageError{arg + " needs a value"};
    const char* value = argv[++i];
    if (arg == "--lang") {
      if (o.lang) throw UsageError{"--lang given twice"};
      o.lang = value;
      continue;
    }
    if (moded) throw UsageError{"one of --record, --playdemo and --timedemo only"};
    o.mode = mode->second;
    o.file = value;
    moded = true;
  }
  // A demo plays back in the language it was recorded in.
  const bool playback = o.mode == Options::Mode::PlayDemo || o.mode == Options::Mode::TimeDemo;
  if (playback && o.lang) throw UsageError{"a demo's playback takes no --lang"};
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

// After a fatal error the last screen stays until a key; the window's title
// says why, and what the key does.
void ShowFatal(veld::SdlHost& host, const veld::FatalError& error, veld::Language language) {
  const std::string report = veld::ErrorReport(error);
  std::fprintf(stderr, "%s\n", report.c_str());
  static constexpr veld::PerLanguage<const char*> kClose = {"キーを押すと閉じます",
                                                            "press a key to close"};
  host.ShowNote(report + " — " + kClose[language]);
  host.ShowUntilKey(std::nullopt);
}

int ShowEnd(veld::SdlHost& host, const veld::Platform& platform, const veld::ShellResult& result) {
  switch (result.how) {
    case veld::ShellResult::How::Ended:
      WriteTextLayer(platform.screen);
      host.ShowUntilKey(kFarewellShown);
      return 0;
    case veld::ShellResult::How::Fatal: ShowFatal(host, result.error, platform.language); return 1;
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
    case Options::Mode::Help:
    case Options::Mode::Version: break;  // answered before any window opens
  }
  return 1;
}

std::string Usage() { return veld::UsageText(VELD_FIRST_PROGRAM, kUsageForms); }

// The options and the language, or nothing when the command line has been
// answered (--help, --version) or refused, with the exit status.
std::optional<Options> ReadCommandLine(int argc, char** argv, int& status) {
  Options o;
  try {
    o = ParseArgs(argc, argv);
    if (o.mode != Options::Mode::Help && o.mode != Options::Mode::Version) {
      std::optional<veld::Language> language = veld::ProgramLanguage(VELD_FIRST_PROGRAM, o.lang);
      if (!language) throw UsageError{veld::BadLanguageFlag()};
      o.language = *language;
      return o;
    }
  } catch (const UsageError& e) {
    Tell(stderr, std::string(VELD_FIRST_PROGRAM) + ": " + e.reason + "\n" + Usage());
    status = 2;
    return std::nullopt;
  }
  const std::string answer =
      o.mode == Options::Mode::Help ? Usage() : veld::VersionLine(VELD_FIRST_PROGRAM) + "\n";
  Tell(stdout, answer);
  status = 0;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const veld::StopSignals stop_signals;
  int status = 0;
  std::optional<Options> options = ReadCommandLine(argc, argv, status);
  if (!options) return status;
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
