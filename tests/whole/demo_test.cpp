// Demos of the real programs on the headless host: a recorded run, and the
// whole game from the title to the ending's farewell, play back through the
// demo's text with every screen checksum equal; a demo that was changed
// stops at the first thing that no longer agrees and says where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/demo_session.h"
#include "apps/programs.h"
#include "apps/scratch_game_dir.h"
#include "platform/demo/demo_player.h"
#include "platform/demo/demo_reader.h"
#include "platform/demo/demo_recorder.h"
#include "platform/demo/demo_writer.h"
#include "platform/host/common/text_output.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_playback.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rows.h"
#include "tests/support/whole_game.h"

namespace veld {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void CopyDataFiles(const test::TempDir& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(VELD_GAME_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("VELDPIC") || name == "VELDRAKE.BGM" || name == "VELDRAKE.DAT")
      fs::copy_file(e.path(), dir / name);
  }
}

std::string ConfigText(const std::array<int, 4>& c) {
  std::string text;
  for (int v : c) text += std::to_string(v) + "\r\n";
  return text;
}

struct Played {
  DemoPlayer::Outcome outcome;
  std::string divergence;
  std::vector<std::string> started;
  std::vector<std::string> text;  // the text layer at the end
  uint64_t frames = 0;
  uint64_t checksums = 0;
};

class Starts : public ShellObserver {
 public:
  void ProgramStarted(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

// Plays the demo's text, as a file would give it, in a scratch game
// directory: checked whole first, then read again as it plays, when it may
// have become `changed`.
Played Play(const std::string& text, const std::string* changed = nullptr) {
  std::string error;
  std::optional<DemoHeader> header = CheckDemo(text, "test.dem", error);
  if (!header) {
    ADD_FAILURE() << error;
    return {};
  }
  std::unique_ptr<ScratchGameDir> scratch = ScratchGameDir::Make(VELD_GAME_DIR, *header, error);
  if (!scratch) {
    ADD_FAILURE() << error;
    return {};
  }
  HeadlessHost host(header->clock_centis);
  HeadlessPlayback machine(host);
  Starts starts;
  DemoTextSource source(changed ? *changed : text);
  DemoReader reader(source, AllPrograms());
  DemoPlayer player(reader, "test.dem", machine, &starts);
  Platform platform(player);
  platform.language = header->language;  // a playback speaks the demo's language
  platform.system.SetDirectory(scratch->Path());
  ShellResult result = RunShell(platform, AllPrograms(), header->program, &player);
  Played played{player.Finish(result), player.Divergence(),
                starts.names,          TextLayerOutput(platform.screen),
                player.Frames(),       player.Checksums()};
  return played;
}

struct Recorded {
  std::string text;
  Demo demo;                        // read back from the text
  std::vector<std::string> screen;  // the text layer at the end
  // Taken while the run went on: the demo so far and the text layer then.
  std::vector<std::pair<std::string, std::vector<std::string>>> so_far;
};

// The walk-and-dialogs replay's keys (walk, turn, fire, pause, the settings
// pages) and a held turn, to a time limit; the demo so far is taken at each
// of `takes` (virtual seconds, inside a call of the programs).
Recorded RecordScript(const std::vector<double>& takes = {}) {
  test::TempDir dir("demo");
  CopyDataFiles(dir);
  const DemoHeader header{(7 * 3600 + 30 * 60) * 100, {13, 0, 4, 0}, "VELDOPEN"};
  dir.Put("VELDRAKE.CFG", ConfigText(header.config));
  HeadlessHost host(header.clock_centis);
  DemoTextOutput output;
  DemoRecorder recorder(host, header, output);
  Platform platform(recorder);
  platform.system.SetDirectory(dir.Path());
  const std::vector<std::pair<double, std::string>> keys = {
      {1.0, " "}, {3.0, "8"}, {4.0, "5"}, {4.5, "6"}, {4.75, "5"}, {5.0, "8"},  {5.6, "5"},
      {6.0, " "}, {7.0, "p"}, {8.0, "x"}, {9.0, "s"}, {9.5, "2"},  {10.0, "1"}, {10.5, "3"}};
  for (const auto& [at, key] : keys) host.AddKeys(at, key);
  host.AddHeldKey(11.0, 13.0, "6");
  host.SetTimeLimit(14.0);
  Recorded recorded;
  for (double at : takes)
    host.AddAction(at, [&](Platform&) {
      recorded.so_far.emplace_back(output.Text() + recorder.SoFarRest(),
                                   TextLayerOutput(platform.screen));
    });
  ShellResult result = RunShell(platform, AllPrograms(), header.program, &recorder);
  recorder.Finish(result);
  recorded.text = output.Text();
  recorded.demo = ReadDemo(recorded.text, AllPrograms());
  recorded.screen = TextLayerOutput(platform.screen);
  return recorded;
}

size_t Count(const Demo& demo, DemoEvent::Kind kind) {
  return static_cast<size_t>(std::count_if(demo.events.begin(), demo.events.end(),
                                           [kind](const DemoEvent& e) { return e.kind == kind; }));
}

TEST(Demo, ARecordedRunPlaysBackWithEveryChecksumEqual) {
  const Recorded recorded = RecordScript();
  const std::string& text = recorded.text;
  EXPECT_EQ(Count(recorded.demo, DemoEvent::Kind::Screen), 14u);  // one a machine second
  EXPECT_GT(Count(recorded.demo, DemoEvent::Kind::Key), 14u);     // the script's and the repeats
  EXPECT_THAT(text, HasSubstr("\nheld 6\n"));
  EXPECT_THAT(text, HasSubstr("\nrun VELDRAKE\n"));

  const Played played = Play(text);
  EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Matched) << played.divergence;
  EXPECT_EQ(played.text, recorded.screen);
  EXPECT_GT(played.frames, 0u);
  EXPECT_EQ(FormatDemo(ReadDemo(text, AllPrograms())), text) << "the text reads back as written";
}

// The page saves the demo of a run that goes on: taken in the middle of a
// call, on the title, in play, in the settings dialog and in a held turn,
// each plays back to that moment with every checksum equal, and the run's
// own demo is none the worse for it.
TEST(Demo, TheDemoSoFarPlaysBackToTheMomentItWasTaken) {
  // At 3 s and 8 s the call in progress holds the tick of the whole second.
  const std::vector<double> takes = {0.5, 2.25, 3.0, 6.3, 8.0, 9.7, 12.01};
  const Recorded recorded = RecordScript(takes);
  ASSERT_EQ(recorded.so_far.size(), takes.size());
  for (size_t i = 0; i < takes.size(); ++i) {
    const auto& [text, screen] = recorded.so_far[i];
    EXPECT_THAT(text, HasSubstr("\nend closed ")) << takes[i];
    const Played played = Play(text);
    EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Matched)
        << takes[i] << ": " << played.divergence;
    EXPECT_EQ(played.text, screen) << takes[i];
    // One a machine second, and the last screen's.
    EXPECT_EQ(played.checksums, static_cast<uint64_t>(takes[i]) + 1) << takes[i];
  }
  EXPECT_EQ(recorded.text, RecordScript().text);
  EXPECT_EQ(Play(recorded.text).outcome, DemoPlayer::Outcome::Matched);
}

// Each edit of a recorded demo, and what the playback must say about it.
struct Edit {
  const char* name;
  std::string (*apply)(std::string);
  const char* says;
};

std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos)
    ADD_FAILURE() << "no " << from;
  else
    text.replace(at, from.size(), to);
  return text;
}

std::string EraseLineStarting(std::string text, const std::string& start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    ADD_FAILURE() << "no line " << start;
  else
    text.erase(at + 1, text.find('\n', at + 1) - at);
  return text;
}

// The end line's checksum with its first digit changed.
std::string ChangeLastSum(std::string text) {
  size_t at = text.find("\nend limit ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no end line";
    return text;
  }
  char& digit = text[at + std::string("\nend limit ").size()];
  digit = digit == '0' ? '1' : '0';
  return text;
}

std::string LineText(const std::string& text, int line) {
  size_t at = 0;
  for (int i = 1; i < line && at != std::string::npos; ++i) at = text.find('\n', at) + 1;
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

int LineOf(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST(Demo, AnEditedDemoStopsAtTheFirstDifferenceAndNamesIt) {
  const std::string text = RecordScript().text;
  const Edit edits[] = {
      {"a key turned the other way",
       [](std::string t) { return ReplaceFirst(t, "\nkey 8\n", "\nkey 2\n"); },
       "differs from the recording's"},
      {"a read of the clock dropped", [](std::string t) { return EraseLineStarting(t, "timer "); },
       "read the time of day where the demo has"},
      {"the game's start dropped",
       [](std::string t) { return EraseLineStarting(t, "run VELDRAKE"); },
       "started VELDRAKE where the demo has"},
      {"the last screen changed", &ChangeLastSum, "the last screen differs"},
      {"the end moved",
       [](std::string t) { return ReplaceFirst(t, "\nend limit ", "\nend ended "); },
       "where the demo has its end"},
  };
  for (const Edit& edit : edits) {
    const Played played = Play(edit.apply(text));
    EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Diverged) << edit.name;
    EXPECT_THAT(played.divergence, HasSubstr(edit.says)) << edit.name;
    EXPECT_THAT(played.divergence, HasSubstr("test.dem:")) << edit.name;
  }
  // A changed key shows at a checksum after it, named by its line.
  const std::string turned = ReplaceFirst(text, "\nkey 8\n", "\nkey 2\n");
  const std::string divergence = Play(turned).divergence;
  const int line = std::stoi(divergence.substr(divergence.find(':') + 1));
  EXPECT_GT(line, LineOf(turned, turned.find("\nkey 2\n") + 1));
  EXPECT_EQ(LineText(turned, line).rfind("screen ", 0), 0u) << divergence;
}

// However a demo was cut, it is refused whole before anything plays; a
// file cut after it was checked stops its playback where it stops reading.
TEST(Demo, ACutDemoIsRefusedBeforeItPlaysAndStopsAPlaybackWhereItEnds) {
  const std::string text = RecordScript().text;
  for (size_t at = 0; at < text.size(); at += 97) {
    std::string error;
    EXPECT_FALSE(CheckDemo(text.substr(0, at), "cut.dem", error)) << at;
    EXPECT_THAT(error, ::testing::MatchesRegex("cut\\.dem:[0-9]+: .+")) << at;
  }
  const std::string cut = text.substr(0, text.rfind('\n', text.size() / 2) + 1);
  const Played played = Play(text, &cut);
  EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Diverged);
  EXPECT_EQ(played.divergence, "test.dem:" + std::to_string(LineOf(cut, cut.size())) +
                                   ": the file ends where an event should be; is it cut short?");
}

// Waits a second and more of play ticks, then fails as no program of the
// machine can: as a host's failure or memory running out would.
class FailingProgram final : public Program {
 public:
  explicit FailingProgram(Platform& platform) : platform_(platform) {}
  void Run() override {
    for (int i = 0; i < 700; ++i) platform_.WaitEvents();
    throw std::runtime_error("the host failed");
  }

 private:
  Platform& platform_;
};

std::unique_ptr<Program> MakeFailingProgram(Platform& platform) {
  return std::make_unique<FailingProgram>(platform);
}

// The recording of a run that such an error ends is written as a closed
// window's would be, and plays back to the moment of the error.
TEST(Demo, AnErrorThatEscapesTheProgramsEndsTheDemoAsAClosedWindow) {
  static constexpr ProgramEntry kFailing[] = {{"VELDOPEN", &MakeFailingProgram}};
  HeadlessHost host;
  DemoTextOutput output;
  DemoRecorder recorder(host, DemoHeader{}, output);
  Platform platform(recorder);
  std::string escaped;
  recorder.Finish(RunShellGuarded(platform, kFailing, "VELDOPEN", &recorder, escaped));
  EXPECT_EQ(escaped, "the host failed");
  EXPECT_THAT(output.Text(), HasSubstr("\nscreen 1 "));
  EXPECT_THAT(output.Text(), HasSubstr("\nend closed "));

  DemoTextSource source(output.Text());
  DemoReader reader(source, kFailing);
  HeadlessHost playing;
  HeadlessPlayback machine(playing);
  DemoPlayer player(reader, "failed.dem", machine);
  Platform replayed(player);
  const ShellResult result = RunShell(replayed, kFailing, "VELDOPEN", &player);
  EXPECT_EQ(player.Finish(result), DemoPlayer::Outcome::Matched) << player.Divergence();
  EXPECT_EQ(player.Checksums(), 2u);
}

TEST(Demo, TheWholeGamePlaysBackFromTheTitleToTheFarewell) {
  test::TempDir dir("demo-whole");
  CopyDataFiles(dir);
  const DemoHeader header{4321000, {1, 1, 0, 0}, "VELDOPEN"};  // paint, hold-to-move, fastest
  dir.Put("VELDRAKE.CFG", ConfigText(header.config));
  HeadlessHost host(header.clock_centis);
  DemoTextOutput output;
  DemoRecorder recorder(host, header, output);
  Platform platform(recorder);
  const test::WholeGameRun run =
      test::PlayWholeGame(dir.Path(), host, platform, 3600, {}, &recorder);
  ASSERT_EQ(run.result.how, ShellResult::How::Ended);
  recorder.Finish(run.result);
  const std::string& text = output.Text();

  const Played played = Play(text);
  EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Matched) << played.divergence;
  const std::vector<std::string> programs = {"VELDOPEN", "VELDRAKE", "VELDFINI"};
  EXPECT_EQ(played.started, programs);
  ASSERT_FALSE(played.text.empty());
  EXPECT_EQ(played.text[0], "おつかれさまでした...。");
  RecordProperty("virtual_seconds", static_cast<int>(run.virtual_seconds));
  RecordProperty("demo_bytes", static_cast<int>(text.size()));
}

// The committed demos (tests/demos, each recorded by veld-run as its README
// says) play to their end with every checksum equal; the build for 64-bit
// ARM plays the same files under an emulator (tests/cross).
TEST(Demo, TheCommittedDemosPlayToTheirEnd) {
  const fs::path folder = fs::path(VELD_SOURCE_DIR) / "tests" / "demos";
  int played_demos = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".dem") continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Played played = Play(text);
    EXPECT_EQ(played.outcome, DemoPlayer::Outcome::Matched)
        << e.path() << ": " << played.divergence;
    EXPECT_GT(played.checksums, 1u) << e.path();
    ++played_demos;
  }
  EXPECT_GT(played_demos, 0) << "no demos in " << folder;
}

}  // namespace
}  // namespace veld
