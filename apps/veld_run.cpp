// veld-run: runs the programs on the headless host with a virtual clock and a
// script of keys, writing snapshots, the sound and the text layer on request;
// or plays one music text.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "apps/command_line.h"
#include "apps/demo_session.h"
#include "apps/game_dir.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "apps/usage/veld-run.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_recorder.h"
#include "platform/host/common/stop_signals.h"
#include "platform/host/common/text_output.h"
#include "platform/host/common/voice.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_playback.h"
#include "platform/host/headless/headless_shots.h"
#include "platform/host/headless/wav.h"
#include "platform/output_file.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"

namespace {

namespace fs = std::filesystem;

// What the usage's forms leave to words.
constexpr const char* kUsageNotes =
    "T is virtual seconds from the start of the run (decimal); the clock starts at 00:00:00.00\n"
    "unless --clock sets it. --hold presses one KEY at T1 and holds it until T2: it repeats\n"
    "as a keyboard's key does, 30 times a second after half a second. --record writes the\n"
    "run as a demo; --playdemo plays one back in virtual time (checking every screen checksum),\n"
    "--timedemo as fast as it can, printing the frames, machine and wall seconds. --lang (or\n"
    "VELD_LANG, or else the locale) chooses the programs' language: Japanese for a Japanese,\n"
    "C or POSIX locale or none, English for any other; a demo plays back in the language it\n"
    "was recorded in.\n";

std::string Usage() { return veld::UsageText("veld-run", kUsageForms) + kUsageNotes; }

// Longest virtual time a script may name: far beyond any run, far below overflow.
constexpr double kMaxSeconds = 1e7;

// One T=VALUE argument, already split and checked: the time is at most kMaxSeconds and the value
// is not empty.
struct Timed {
  double seconds;
  std::string value;
};

// ParseHeld lets through only a hold with from before until, so its length is above zero.
struct HeldKey {
  double from, until;
  std::string key;  // UTF-8, one character
};

// An optional field that is empty means the option was not given, which is how SetOnce and the
// checks on combinations tell absence from a default.
struct Options {
  fs::path dir;  // empty: the game directory of this executable
  int32_t clock_centis = 0;
  std::vector<Timed> keys;  // UTF-8
  std::vector<HeldKey> holds;
  std::vector<Timed> shots;  // file names
  std::optional<fs::path> wav;
  std::optional<fs::path> text;
  std::optional<double> until;
  bool realtime = false;
  std::optional<std::string> lang;  // --lang's value, unchecked
  veld::Language language = veld::kOriginalLanguage;
  std::optional<std::string> play;
  std::optional<fs::path> record;
  std::optional<fs::path> playdemo;
  bool timedemo = false;
  std::string program;
  // Anything but None ends the parsing at once, so the other fields may then be half filled and
  // unchecked.
  enum class Answer { None, Help, Version } answer = Answer::None;
};

// Thrown anywhere in the parsing; main prints the reason with the usage and exits with 2. It is no
// std::exception, so it needs a catch of its own.
struct UsageError {
  std::string reason;
};

// --- Reading the command line -------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal seconds: digits with at most one point ("2", "0.5", ".25").
std::optional<double> ParseSeconds(const std::string& s) {
  // Looking at each character first keeps out what strtod would also take: signs, exponents,
  // hexadecimal, "inf" and leading blanks.
  size_t digits = 0, points = 0;
  for (char c : s) {
    if (IsDigit(c))
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  // "." has no digit and "1.2.3" has two points; both are refused, while "2." passes.
  if (digits == 0 || points > 1) return std::nullopt;
  double seconds = std::strtod(s.c_str(), nullptr);
  if (seconds > kMaxSeconds) return std::nullopt;
  return seconds;
}

// Both characters must exist and be digits, which ParseClock checks first: "45" gives 4 * 10 + 5 =
// 45.
int TwoDigits(const std::string& s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// HH:MM:SS or HH:MM:SS.CC, two digits each.
std::optional<int32_t> ParseClock(const std::string& s) {
  // A '0' in the shape stands for any digit, and the other characters for themselves. A time of
  // eight characters is compared with the first eight only.
  static constexpr std::string_view kShape = "00:00:00.00";
  if (s.size() != 8 && s.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < s.size(); ++i)
    if (kShape[i] == '0' ? !IsDigit(s[i]) : s[i] != kShape[i]) return std::nullopt;
  int h = TwoDigits(s, 0), min = TwoDigits(s, 3), sec = TwoDigits(s, 6);
  int centis = s.size() == 8 ? 0 : TwoDigits(s, 9);
  // The hundredths need no check: two digits cannot pass 99.
  if (h > 23 || min > 59 || sec > 59) return std::nullopt;
  // 01:02:03.04 gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, so 372304. The largest, 23:59:59.99,
  // is 8639999 and fits easily.
  return ((h * 60 + min) * 60 + sec) * 100 + centis;
}

// Splits at the first '=', so the value may hold more of them: "2=a=b" is "a=b" at 2 seconds.
Timed ParseTimed(const std::string& option, const std::string& arg) {
  size_t eq = arg.find('=');
  std::optional<double> seconds =
      eq == std::string::npos ? std::nullopt : ParseSeconds(arg.substr(0, eq));
  // Without an '=' there are no seconds either, so the test stops before eq + 1 is used. An empty
  // value is refused.
  if (!seconds || eq + 1 == arg.size()) throw UsageError{option + " wants T=VALUE, not " + arg};
  return {*seconds, arg.substr(eq + 1)};
}

// One key: a single character, or a double-byte one in Shift-JIS.
bool IsOneKey(const std::string& utf8) {
  // The length is judged in Shift-JIS, because UTF-8 does not show it: a full-width kana is three
  // bytes there and two here. The empty string is turned away before its first byte is read.
  const std::string sjis = veld::Sjis(utf8);
  if (sjis.empty()) return false;
  return sjis.size() == (veld::IsSjisLead(static_cast<unsigned char>(sjis[0])) ? 2u : 1u);
}

// T1-T2=KEY: one key held from T1 until the later T2.
HeldKey ParseHeld(const std::string& arg) {
  // The first dash ends T1 and the first '=' ends T2, so the key itself may be either sign.
  // "0.5-2=A" has its dash at 3 and '=' at 5: T1 is "0.5", T2 is the one character from 4, and the
  // key is "A". A dash found only after the '=' belongs to the key, and the argument is refused.
  const size_t eq = arg.find('='), dash = arg.find('-');
  const UsageError wrong{"--hold wants T1-T2=KEY, T1 before T2 and one key, not " + arg};
  if (eq == std::string::npos || dash == std::string::npos || dash > eq) throw wrong;
  std::optional<double> from = ParseSeconds(arg.substr(0, dash));
  std::optional<double> until = ParseSeconds(arg.substr(dash + 1, eq - dash - 1));
  std::string key = arg.substr(eq + 1);
  if (!from || !until || *until <= *from || !IsOneKey(key)) throw wrong;
  return {*from, *until, std::move(key)};
}

// Hands out the arguments in order, without the program's name. The list does not change after
// construction, so a reference from Next stays good while later arguments are read; ParseArgs
// relies on this for the option's name.
class ArgReader {
 public:
  ArgReader(int argc, char** argv) : args_(argv + 1, argv + argc) {}
  bool Done() const { return next_ == args_.size(); }
  // Call only while Done() is false: there is no check here.
  const std::string& Next() { return args_[next_++]; }
  // Takes whatever comes next, even if it looks like an option: "--wav --text" names a sound file
  // "--text".
  const std::string& Value(const std::string& option) {
    if (Done()) throw UsageError{option + " needs a value"};
    return Next();
  }

 private:
  std::vector<std::string> args_;
  size_t next_ = 0;
};

// Tests whether a value is there, not what it is, so --clock 00:00:00 given twice is refused
// although it equals the default.
template <typename T>
void SetOnce(std::optional<T>& field, T value, const std::string& option) {
  if (field) throw UsageError{option + " given twice"};
  field = std::move(value);
}

// Reads one option; false when arg is not an option.
bool ReadOption(const std::string& arg, ArgReader& in, Options& o, std::optional<fs::path>& dir,
                std::optional<int32_t>& clock) {
  if (arg == "--dir") {
    SetOnce(dir, fs::path(in.Value(arg)), arg);
  } else if (arg == "--clock") {
    std::optional<int32_t> centis = ParseClock(in.Value(arg));
    if (!centis) throw UsageError{"--clock wants HH:MM:SS.CC"};
    SetOnce(clock, *centis, arg);
  } else if (arg == "--key") {
    // --key, --hold and --shot may be repeated; each use adds an entry in the order given.
    o.keys.push_back(ParseTimed(arg, in.Value(arg)));
  } else if (arg == "--hold") {
    o.holds.push_back(ParseHeld(in.Value(arg)));
  } else if (arg == "--shot") {
    o.shots.push_back(ParseTimed(arg, in.Value(arg)));
  } else if (arg == "--wav") {
    SetOnce(o.wav, fs::path(in.Value(arg)), arg);
  } else if (arg == "--text") {
    SetOnce(o.text, fs::path(in.Value(arg)), arg);
  } else if (arg == "--until") {
    std::optional<double> seconds = ParseSeconds(in.Value(arg));
    if (!seconds) throw UsageError{"--until wants a time in seconds"};
    SetOnce(o.until, *seconds, arg);
  } else if (arg == "--realtime") {
    // A plain bool cannot go through SetOnce, so the second use is caught here.
    if (o.realtime) throw UsageError{"--realtime given twice"};
    o.realtime = true;
  } else if (arg == "--lang") {
    SetOnce(o.lang, in.Value(arg), arg);
  } else if (arg == "--play") {
    SetOnce(o.play, in.Value(arg), arg);
  } else if (arg == "--record") {
    SetOnce(o.record, fs::path(in.Value(arg)), arg);
  } else if (arg == "--playdemo" || arg == "--timedemo") {
    // Both options share one field, so naming one of each is refused just like naming the same one
    // twice.
    SetOnce(o.playdemo, fs::path(in.Value(arg)), "--playdemo or --timedemo");
    o.timedemo = arg == "--timedemo";
  } else {
    return false;
  }
  return true;
}

// The two options allowed beside --play, --wav and --lang, are simply the ones not tested here.
// The directory and the clock come in as flags, since ParseArgs has not yet stored them in the
// options.
void CheckPlayAlone(const Options& o, bool dir, bool clock) {
  bool others = dir || clock || !o.keys.empty() || !o.holds.empty() || !o.shots.empty() || o.text ||
                o.until || o.realtime || !o.program.empty();
  if (others || o.record || o.playdemo) throw UsageError{"--play takes only --wav and --lang"};
}

// A demo brings its own clock, keys and program.
void CheckDemoAlone(const Options& o, bool clock) {
  if (clock || !o.keys.empty() || !o.holds.empty() || o.record || !o.program.empty() || o.lang)
    throw UsageError{
        "a demo's playback takes no --clock, --key, --hold, --record, --lang or PROGRAM"};
  // A plain --playdemo may still take --shot, --wav, --text, --until and --realtime; a timed one
  // may not.
  if (o.timedemo && (o.realtime || o.until || !o.shots.empty() || o.wav || o.text))
    throw UsageError{"--timedemo takes only --dir"};
}

// Throws UsageError for anything it cannot accept. Which options go together is checked only after
// the last argument, so their order on the command line does not matter.
Options ParseArgs(int argc, char** argv) {
  Options o;
  // Kept outside Options, whose fields for these have plain defaults: the checks must know whether
  // the option was given at all.
  std::optional<fs::path> dir;
  std::optional<int32_t> clock;
  ArgReader in(argc, argv);
  while (!in.Done()) {
    const std::string& arg = in.Next();
    if (arg == "--help" || arg == "--version") {
      o.answer = arg == "--help" ? Options::Answer::Help : Options::Answer::Version;
      return o;
    }
    // Known options are used up here, so a word starting with a dash that gets past this line is
    // unknown, and any other word is the program.
    if (ReadOption(arg, in, o, dir, clock)) continue;
    if (arg.starts_with("-")) throw UsageError{"unknown option " + arg};
    if (!o.program.empty()) throw UsageError{"one program only"};
    o.program = arg;
  }
  // --play is looked at first, so together with --playdemo it is the --play rule that complains.
  // Only a scripted run needs a program name.
  if (o.play) {
    CheckPlayAlone(o, dir.has_value(), clock.has_value());
  } else if (o.playdemo) {
    CheckDemoAlone(o, clock.has_value());
  } else if (o.program.empty()) {
    throw UsageError{"no program named"};
  }
  if (dir) o.dir = *dir;
  o.clock_centis = clock.value_or(0);
  // A null pointer says that --lang was not given. The result serves a scripted run and --play;
  // PlayDemo takes the language from the demo's header instead.
  std::optional<veld::Language> language =
      veld::ProgramLanguage("veld-run", o.lang ? o.lang->c_str() : nullptr);
  if (!language) throw UsageError{veld::BadLanguageFlag()};
  o.language = *language;
  return o;
}

// --- Outputs --------------------------------------------------------------

// Renders what the voice plays at every play tick.
class SoundRecorder {
 public:
  // Runs as the host's tick hook. The pitch is read once and used for the whole slice, and each
  // call adds exactly kSamplesPerTick samples, so the length of the sound follows the virtual
  // clock and not the time the run really took.
  void Tick(veld::Platform& platform) {
    float slice[veld::SquareVoice::kSamplesPerTick];
    voice_.Render(platform.music.VoiceFrequency(), slice, veld::SquareVoice::kSamplesPerTick);
    wav_.Append(slice, veld::SquareVoice::kSamplesPerTick);
  }
  bool Save(const fs::path& path, std::string& error) const {
    return wav_.Save(path, veld::SquareVoice::kSampleRate, &error);
  }

 private:
  veld::SquareVoice voice_;
  veld::WavWriter wav_;
};

// Messages go to stderr, which leaves stdout to the help, the version and the timedemo figures.
void Report(const std::string& line) { std::fprintf(stderr, "veld-run: %s\n", line.c_str()); }

// "cannot write FILE: REASON"
void ReportUnwritten(const fs::path& path, const std::string& reason) {
  Report("cannot write " + path.string() + ": " + reason);
}

// All or nothing, as every output is (output_file.h).
bool WriteTextFile(const veld::Screen& screen, const fs::path& path) {
  std::string text, error;
  // The whole layer is gathered first, so the file is written in a single call.
  for (const std::string& line : veld::TextLayerLines(screen)) text += line + '\n';
  if (veld::WriteOutputFile(path, text, error)) return true;
  ReportUnwritten(path, error);
  return false;
}

// Given to the shell directly, or through a recorder or player that holds the observer's place.
class RunReporter : public veld::ShellObserver {
 public:
  void ProgramStarted(std::string_view name) override { Report("start " + std::string(name)); }
};

// Each problem is reported; true when every shot taken was written.
bool CheckShots(const veld::ShotSchedule& shots, double end_seconds) {
  bool ok = true;
  for (const veld::ShotSchedule::Shot& shot : shots.Shots()) {
    // A shot planned for after the end is reported but does not make the run fail; only a shot
    // that was taken and could not be written does.
    if (!shot.taken) {
      char when[64];
      std::snprintf(when, sizeof when, "%.2f", end_seconds);
      Report("no shot " + shot.file.string() + ": the run ended at " + when + " s");
    } else if (!shot.written) {
      ReportUnwritten(shot.file, shot.error);
      ok = false;
    }
  }
  return ok;
}

void ReportEnd(const veld::ShellResult& result) {
  switch (result.how) {
    case veld::ShellResult::How::Ended: Report("ended"); break;
    case veld::ShellResult::How::Fatal: Report("fatal: " + veld::ErrorReport(result.error)); break;
    case veld::ShellResult::How::TimeLimit: Report("time limit"); break;
    case veld::ShellResult::How::Closed: Report("closed"); break;
  }
}

bool SaveSound(const SoundRecorder& sound, const fs::path& path) {
  std::string error;
  if (sound.Save(path, error)) return true;
  ReportUnwritten(path, error);
  return false;
}

// --- The two kinds of run ---------------------------------------------------

// What --shot, --wav, --until and --realtime ask of a run.
struct Outputs {
  // The tick hook keeps a pointer to this object, so it must stay where it is until the run is
  // over. Both callers build it as a local before they start the shell. Without --wav no hook is
  // set and no sound is gathered.
  explicit Outputs(veld::HeadlessHost& host, const Options& o) : shots(host) {
    for (const Timed& at : o.shots) shots.Add(at.seconds, at.value);
    if (o.wav) host.SetTickHook([this](veld::Platform& p) { sound.Tick(p); });
    if (o.until) host.SetTimeLimit(*o.until);
    if (o.realtime) host.SetRealtime();
  }
  // Writes what was asked for; false when something could not be written.
  bool Write(const Options& o, const veld::HeadlessHost& host, const veld::Screen& screen) const {
    // Virtual seconds, counted in play ticks, on the same scale as the times of the script.
    double end_seconds =
        static_cast<double>(host.PlayTicks()) / veld::HeadlessHost::kTicksPerSecond;
    bool ok = CheckShots(shots, end_seconds);
    if (o.text && !WriteTextFile(screen, *o.text)) ok = false;
    // The save stands left of the &&, so an earlier failure does not keep the sound from being
    // written.
    if (o.wav) ok = SaveSound(sound, *o.wav) && ok;
    return ok;
  }

  veld::ShotSchedule shots;
  SoundRecorder sound;
};

// A run's recording: its file, written as the run goes, and the recorder.
struct Recording {
  // Declared before the recorder, which is given this file: members are destroyed in reverse
  // order, so the recorder goes first.
  std::unique_ptr<veld::RecordingFile> file;
  std::optional<veld::DemoRecorder> recorder;
};

void StartRecording(Recording& recording, const Options& o, veld::HeadlessHost& host,
                    veld::ShellObserver& reporter) {
  // Without --record the recorder stays empty, and that is what RunScript and SaveRecording test.
  if (!o.record) return;
  std::string error;
  std::optional<veld::DemoHeader> header =
      veld::CanWriteDemo(*o.record, error)
          ? veld::RecordingHeader(o.dir, o.clock_centis, o.program, o.language, error)
          : std::nullopt;
  // A demo that cannot be written or a header that cannot be made leaves the file null, as a
  // failed open does. The one test below thus covers all three, with the reason in error; main
  // reports it and exits with 1.
  if (header) recording.file = veld::RecordingFile::Open(*o.record, error);
  if (!recording.file) throw std::runtime_error(error);
  // The shell takes a single observer. The recorder fills that place, so the reporter is handed to
  // it.
  recording.recorder.emplace(host, *header, *recording.file, &reporter);
}

// However the run ended; false when the demo could not be written.
bool SaveRecording(Recording& recording, const veld::ShellResult& result) {
  if (!recording.recorder) return true;
  // The recording gets its ending from the result before the file is committed.
  recording.recorder->Finish(result);
  std::string error;
  if (recording.file->Commit(error)) return true;
  Report(error);
  return false;
}

// Runs the named program with the scripted keys. The recording has to be set up before the
// platform, which takes its host when it is constructed: the recorder if there is one, otherwise
// the headless host. Keys, shots and the sound hook are set on the headless host in both cases.
int RunScript(const Options& o) {
  veld::HeadlessHost host(o.clock_centis);
  RunReporter reporter;
  Recording recording;
  StartRecording(recording, o, host, reporter);
  veld::DemoRecorder* recorder = recording.recorder ? &*recording.recorder : nullptr;
  veld::Platform platform(recorder ? static_cast<veld::Host&>(*recorder) : host);
  platform.language = o.language;
  platform.system.SetDirectory(o.dir);
  // Options hold the keys in UTF-8 as typed; they are turned into Shift-JIS only here, on their
  // way to the host.
  for (const Timed& key : o.keys) host.AddKeys(key.seconds, veld::Sjis(key.value));
  for (const HeldKey& h : o.holds) host.AddHeldKey(h.from, h.until, veld::Sjis(h.key));
  Outputs outputs(host, o);

  veld::ShellObserver* observer =
      recorder ? static_cast<veld::ShellObserver*>(recorder) : &reporter;
  std::string escaped;
  veld::ShellResult result =
      veld::RunShellGuarded(platform, veld::AllPrograms(), o.program, observer, escaped);
  // When something escaped, its text takes the place of the end line. It is reported last, after
  // the outputs and the recording have been saved.
  if (escaped.empty()) ReportEnd(result);
  bool ok = outputs.Write(o, host, platform.screen);
  ok = SaveRecording(recording, result) && ok;
  if (!escaped.empty()) Report(escaped);
  // Reaching the time limit or being closed counts as success, provided that everything asked for
  // was written.
  return result.how == veld::ShellResult::How::Fatal || !ok || !escaped.empty() ? 1 : 0;
}

// Plays a demo in a scratch copy of the game directory, so the player's own
// settings stay as they are.
int PlayDemo(const Options& o) {
  // The demo's header gives the clock, the language and the first program, and the scratch
  // directory its settings. That directory lasts until this function returns, so it outlives the
  // platform that uses it.
  std::string error;
  std::unique_ptr<veld::DemoFile> demo = veld::DemoFile::Open(*o.playdemo, error);
  // If the demo does not open, there is no scratch directory either and error still holds the
  // first reason, so one test is enough for both.
  std::unique_ptr<veld::ScratchGameDir> scratch =
      demo ? veld::ScratchGameDir::Make(o.dir, demo->Header(), error) : nullptr;
  if (!scratch) {
    Report(error);
    return 1;
  }
  const veld::DemoHeader& header = demo->Header();
  veld::HeadlessHost host(header.clock_centis);
  veld::HeadlessPlayback machine(host);
  RunReporter reporter;
  veld::DemoPlayer player(demo->Reader(), o.playdemo->string(), machine,
                          o.timedemo ? nullptr : &reporter);
  veld::Platform platform(player);
  platform.language = header.language;
  platform.system.SetDirectory(scratch->Path());
  Outputs outputs(host, o);

  // Taken after the demo is open and the files are copied, so the wall time covers the run alone.
  const auto start = std::chrono::steady_clock::now();
  std::string escaped;
  veld::ShellResult result =
      veld::RunShellGuarded(platform, veld::AllPrograms(), header.program, &player, escaped);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  // Leaves before Finish: the end is not compared with the demo's, and no outputs are written.
  if (!escaped.empty()) {
    Report(escaped);
    return 1;
  }
  const veld::DemoPlayer::Outcome outcome = player.Finish(result);
  const bool diverged = outcome == veld::DemoPlayer::Outcome::Diverged;
  if (diverged)
    Report(player.Divergence());  // the run's end is this
  else if (!o.timedemo)
    ReportEnd(result);
  // Written even after a divergence, so the shots and the sound up to that point can be looked at;
  // the exit status is still 1.
  bool ok = outputs.Write(o, host, platform.screen);
  if (diverged) return 1;
  if (o.timedemo) {
    // Stopped (by a signal) before its end, it gives the figures so far.
    std::printf("%s\n",
                veld::TimedemoLine(player.Frames(), player.PlayTicks(), wall.count()).c_str());
    // Brings the figures out before the line about stopping early, which goes to the other stream.
    std::fflush(stdout);
    if (outcome == veld::DemoPlayer::Outcome::Stopped) {
      Report(veld::TimedemoStoppedLine(player.PlayTicks(), demo->Ticks()));
      return 1;
    }
  }
  return ok ? 0 : 1;
}

// The text is played as a program would play it, from the program-start
// state, and the run lasts until the queue has played out.
int PlayText(const Options& o) {
  // There is no shell here, so the reset, the language and the catching of errors are done by
  // hand. The game directory is not set, as main does not look for one with --play.
  veld::HeadlessHost host;
  veld::Platform platform(host);
  platform.language = o.language;
  platform.Reset();
  SoundRecorder sound;
  if (o.wav) host.SetTickHook([&sound](veld::Platform& p) { sound.Tick(p); });
  int status = 0;
  try {
    platform.music.PlayMusic(veld::Sjis(*o.play));
    while (platform.music.Playing()) platform.WaitEvents();
    Report("ended");
  } catch (const veld::HostStop&) {
    // The status stays 0: stopping the music early is no failure.
    Report("closed");  // a stop signal: the sound so far is written
  } catch (veld::FatalError& e) {
    // The message is filled in here from the error's code, in the language chosen for the run.
    e.message = veld::ErrorMessage(e.code, o.language);
    Report("fatal: " + veld::ErrorReport(e));
    status = 1;
  }
  // Reached after all three endings, so a stopped or failed text still leaves the sound made so
  // far.
  if (o.wav && !SaveSound(sound, *o.wav)) status = 1;
  return status;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when a run or one of its outputs fails, and 0 otherwise.
int main(int argc, char** argv) {
  // Declared first, so it is still there while everything below runs and is the last to go.
  const veld::StopSignals stop_signals;
  Options options;
  try {
    options = ParseArgs(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "veld-run: %s\n%s", e.reason.c_str(), Usage().c_str());
    return 2;
  }
  // Answered before the search for a game directory, so the help and the version work without one.
  if (options.answer != Options::Answer::None) {
    const std::string answer =
        options.answer == Options::Answer::Help ? Usage() : veld::VersionLine("veld-run") + "\n";
    std::fputs(answer.c_str(), stdout);
    return 0;
  }
  std::string error;
  // Music text needs no game files, and a directory named with --dir is used without searching.
  if (!options.play && options.dir.empty()) {
    std::optional<fs::path> game_dir = veld::FindGameDirectory(error);
    if (!game_dir) {
      Report(error);
      return 1;
    }
    options.dir = *game_dir;
  }
  try {
    // Errors thrown while a run is being set up, such as a recording that cannot be opened, end in
    // the catch below.
    if (options.play) return PlayText(options);
    return options.playdemo ? PlayDemo(options) : RunScript(options);
  } catch (const std::exception& e) {
    Report(e.what());
    return 1;
  }
}
