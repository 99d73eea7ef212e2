/*
 * Runs the built veld-run as a child process and checks what a user would see: exit status,
 * standard error, and the text, PNG, WAV and demo files it writes. Status 2 stands for bad usage,
 * 1 for a run that failed, and 0 for one that ended or reached its time limit. Relative file names
 * land in the scratch directory, because the child works there, and In() finds them again. The
 * small WAV reader and its measuring helpers let the music tests judge pitch, length and silence
 * from the samples. The demo tests chain runs: one records, later ones play its file back and must
 * show the same text.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "apps/programs.h"
#include "tests/whole/picture.h"
#include "tests/whole/run_rig.h"

namespace veld::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// GoogleTest builds a new fixture for each test, so changed settings, a removed file or another
// lang_env_ do not carry over to the next test. Within one test they last from run to run.
class VeldRun : public GameDirRig {};

// --- Usage --------------------------------------------------------------

TEST_F(VeldRun, BadUsageExitsTwoWithTheUsageLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},                                     // no program
      {"--bogus", "VELDOPEN"},                // unknown option
      {"VELDOPEN", "VELDRAKE"},               // two programs
      {"VELDOPEN", "--key"},                  // missing value
      {"--key", "1E", "VELDOPEN"},            // no '='
      {"--key", "x=E", "VELDOPEN"},           // malformed T
      {"--key", "-1=E", "VELDOPEN"},          // negative T
      {"--key", "1=", "VELDOPEN"},            // no keys
      {"--hold", "1=8", "VELDOPEN"},          // no release time
      {"--hold", "2-1=8", "VELDOPEN"},        // released before pressed
      {"--hold", "1-2=88", "VELDOPEN"},       // one key only
      {"--hold", "1-2=", "VELDOPEN"},         // no key
      {"--shot", "1.5.2=a.png", "VELDOPEN"},  // malformed T
      {"--until", "soon", "VELDOPEN"},        // malformed T
      {"--until", "1", "--until", "2", "VELDOPEN"},
      {"--clock", "25:00:00.00", "VELDOPEN"},  // no such hour
      {"--clock", "12:60:00.00", "VELDOPEN"},  // no such minute
      {"--clock", "12:00", "VELDOPEN"},        // malformed clock
      {"--clock", "12:00:00.5", "VELDOPEN"},   // hundredths are two digits
      {"--play", "t120a", "VELDOPEN"},         // a text or a program, not both
      {"--play", "t120a", "--until", "1"},     // --play takes only --wav
      {"--play"},                              // missing value
      {"--playdemo", "a.dem", "--clock", "12:00:00.00"},
      {"--record"},                              // missing value
      {"--play", "t120a", "--record", "a.dem"},  // --play takes only --wav
      {"--playdemo", "a.dem", "VELDOPEN"},       // a demo brings its own program
      {"--playdemo", "a.dem", "--key", "1=8"},   // ... and its own keys
      {"--playdemo", "a.dem", "--timedemo", "b.dem"},
      {"--timedemo", "a.dem", "--wav", "a.wav"},  // a timing run writes nothing
      {"--lang", "fr", "VELDOPEN"},               // no such language
      {"--lang", "en", "--lang", "en", "VELDOPEN"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    // Without the added --dir the arguments arrive exactly as listed; otherwise the empty case
    // would not be empty, and --play would be refused for the extra option instead of the listed
    // mistake.
    RunOutcome run = Run(args, false);
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_THAT(run.err, HasSubstr("usage: veld-run")) << shown;
  }
}

// --- Program runs -----------------------------------------------------------

TEST_F(VeldRun, FarewellIsTheFirstLineOfTheTextLayer) {
  RunOutcome run = Run({"--key", "1=E", "--text", "out.txt", "VELDOPEN"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: start VELDOPEN\n"));
  EXPECT_THAT(run.err, HasSubstr("veld-run: ended\n"));
  std::vector<std::string> lines = ReadLines(In("out.txt"));
  // The size must be right before lines[0] is read. The text file holds the 25 rows untrimmed, so
  // the blank rows below are compared as 80 spaces.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(TrimRight(lines[0]), "おつかれさまでした...。");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::string(80, ' ')) << i;
}

TEST_F(VeldRun, TimeLimitEndsTheRunWithStatusZero) {
  // The clock starts a hundredth of a second before midnight, so the 0.2 s limit falls on the next
  // day and must still be reached.
  RunOutcome run = Run({"--until", "0.2", "--clock", "23:59:59.99", "VELDOPEN"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: time limit\n"));
  EXPECT_THAT(run.err, Not(HasSubstr("veld-run: ended")));
}

TEST_F(VeldRun, RealtimeRunStillEndsAtItsLimit) {
  RunOutcome run = Run({"--realtime", "--until", "0.1", "VELDOPEN"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: time limit\n"));
}

TEST_F(VeldRun, ShotWritesWhatTheDisplayShows) {
  // The run stops at 1 s, so the shot at 0.5 s is written and the one at 9 s never comes due.
  RunOutcome run = Run({"--shot", "0.5=t.png", "--shot", "9=late.png", "--until", "1", "VELDOPEN"});
  EXPECT_EQ(run.status, 0);
  Picture p = ReadPng(In("t.png"));
  EXPECT_EQ(p.width, 640u);
  EXPECT_EQ(p.height, 400u);
  // One non-zero colour byte is enough. An unreadable file would leave the picture empty, and this
  // check would fail as well.
  bool lit = false;
  for (uint8_t c : p.rgb) lit = lit || c != 0;
  EXPECT_TRUE(lit) << "the title screen is not black";
  // A time the run never reaches writes nothing and says so.
  EXPECT_FALSE(fs::exists(In("late.png")));
  EXPECT_THAT(run.err, HasSubstr("late.png"));
}

// Looks in the program table linked into this test, which decides below whether the handover must
// succeed or end with a missing program.
bool GameProgramBuilt() {
  for (const ProgramEntry& e : AllPrograms())
    if (e.name == "VELDRAKE") return true;
  return false;
}

TEST_F(VeldRun, SpaceOnTheTitleHandsTheLaunchFlagToTheGame) {
  // The fourth line is the launch flag. The title sets it to 2 before it hands over, and the game
  // puts it back to 0, so a finished handover leaves the file as it was written here.
  dir_.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  RunOutcome run = Run({"--key", "1= ", "--until", "3", "VELDOPEN"});
  EXPECT_THAT(run.err, HasSubstr("veld-run: start VELDOPEN\nveld-run: start VELDRAKE\n"));
  if (GameProgramBuilt()) {
    // The game takes the flag back at once.
    EXPECT_EQ(ReadFile(In("VELDRAKE.CFG")), "13\r\n0\r\n4\r\n0\r\n");
  } else {
    // With no game to take the flag back, the title's 2 stays in the file and the run ends as
    // fatal.
    EXPECT_EQ(ReadFile(In("VELDRAKE.CFG")), "13\r\n0\r\n4\r\n2\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err,
                HasSubstr("veld-run: fatal: VELDRAKE: ファイルが見つかりません(ERR=53)\n"));
  }
}

TEST_F(VeldRun, MissingConfigurationIsFatalAndCreatesNoFile) {
  fs::remove(In("VELDRAKE.CFG"));
  RunOutcome run = Run({"--key", "1= ", "--until", "3", "--text", "out.txt", "VELDOPEN"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err,
              HasSubstr("veld-run: fatal: VELDRAKE.CFG: ファイルが見つかりません(ERR=53)\n"));
  // The text layer is written after a fatal end too, so the message on the screen can be read from
  // the file.
  EXPECT_THAT(ReadFile(In("out.txt")), HasSubstr("ファイルが見つかりません(ERR=53)"));
  EXPECT_FALSE(fs::exists(In("VELDRAKE.CFG")));
}

// The flag wins over VELD_LANG, which wins over the locale; a VELD_LANG
// that names no language is passed over with a warning. The screen shows the
// machine's message alone, standard error names the file too.
TEST_F(VeldRun, TheLanguageComesFromTheFlagTheEnvironmentOrTheLocale) {
  // The flag is either empty or the pair --lang and its value, which the code below relies on when
  // it reads flag[1]. The environment replaces lang_env_ completely, so an empty map runs with no
  // language variable set.
  struct Case {
    std::vector<std::string> flag;
    std::map<std::string, std::string> env;
    const char* farewell;
    const char* error;
  };
  const char* ja_error = "ファイルが見つかりません(ERR=53)";
  const char* en_error = "The file does not exist (ERR=53)";
  const char* ja_farewell = "おつかれさまでした...。";
  const char* en_farewell = "Good work. Thank you...";
  // In the fourth row LANGUAGE=ja wins over an English LC_ALL. In the seventh VELD_LANG=fr is
  // passed over and the English locale decides, and in the last --lang ja beats two English
  // settings.
  const Case cases[] = {
      {{}, {}, ja_farewell, ja_error},
      {{}, {{"LANG", "C"}}, ja_farewell, ja_error},
      {{}, {{"LANG", "en_US.UTF-8"}}, en_farewell, en_error},
      {{}, {{"LANGUAGE", "ja"}, {"LC_ALL", "en_GB.UTF-8"}}, ja_farewell, ja_error},
      {{"--lang", "en"}, {{"LANG", "C"}}, en_farewell, en_error},
      {{}, {{"VELD_LANG", "en"}, {"LANG", "C"}}, en_farewell, en_error},
      {{}, {{"VELD_LANG", "fr"}, {"LANG", "en_US.UTF-8"}}, en_farewell, en_error},
      {{"--lang", "ja"}, {{"VELD_LANG", "en"}, {"LANG", "en_US.UTF-8"}}, ja_farewell, ja_error},
  };
  for (const Case& c : cases) {
    std::string shown = c.flag.empty() ? "" : c.flag[1];
    for (const auto& [name, value] : c.env) shown += " " + name + "=" + value;
    const bool bad_env = c.env.contains("VELD_LANG") && c.env.at("VELD_LANG") == "fr";
    lang_env_ = c.env;
    std::vector<std::string> args = c.flag;
    for (const char* a : {"--key", "1=E", "--text", "farewell.txt", "VELDOPEN"}) args.push_back(a);
    RunOutcome run = Run(args);
    ASSERT_EQ(run.status, 0) << shown;
    EXPECT_EQ(TrimRight(ReadLines(In("farewell.txt")).at(0)), c.farewell) << shown;
    // Comparing the two truth values checks both directions: the warning must open standard error
    // when VELD_LANG is fr, and must not open it in the other cases.
    EXPECT_EQ(run.err.starts_with("veld-run: VELD_LANG=fr is no language (ja or en): the locale "
                                  "decides\n"),
              bad_env)
        << shown << ": " << run.err;

    // Moving the settings away makes the second run fail, which shows the error text in the chosen
    // language. They go back right after that run, since the next case has to move them again and
    // fs::rename throws when the file is missing.
    fs::rename(In("VELDRAKE.CFG"), In("saved.cfg"));
    args = c.flag;
    for (const char* a : {"--key", "1= ", "--until", "3", "--text", "error.txt", "VELDOPEN"})
      args.push_back(a);
    run = Run(args);
    fs::rename(In("saved.cfg"), In("VELDRAKE.CFG"));
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_THAT(run.err, HasSubstr(std::string("veld-run: fatal: VELDRAKE.CFG: ") + c.error + "\n"))
        << shown;
    // The two blanks after the message show that nothing follows it directly on its row.
    EXPECT_THAT(ReadFile(In("error.txt")), HasSubstr(std::string(c.error) + "  ")) << shown;
  }
}

TEST_F(VeldRun, UnknownProgramIsFileNotFound) {
  RunOutcome run = Run({"VELDNONE"});
  EXPECT_EQ(run.status, 1);
  // The start line comes before the program is looked up, so it appears even for a name that does
  // not exist.
  EXPECT_THAT(run.err, HasSubstr("veld-run: start VELDNONE\n"));
  EXPECT_THAT(run.err, HasSubstr("veld-run: fatal: VELDNONE: ファイルが見つかりません(ERR=53)\n"));
}

TEST_F(VeldRun, OutputThatCannotBeWrittenFailsTheRun) {
  RunOutcome run = Run({"--key", "1=E", "--text", "no/such/dir/out.txt", "VELDOPEN"});
  // The program itself ends normally after E; the failed write alone turns the status into 1.
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot write no/such/dir/out.txt"));
}

// --- Playing a music text ---------------------------------------------------

struct Sound {
  // Stays 0 unless the file has a format chunk for 16-bit mono PCM, so a wrong format fails the
  // test's rate check.
  int rate = 0;
  std::vector<int16_t> samples;
};

// Reads a little-endian number by starting at its highest byte: 80 BB 00 00 gives 0xBB80, which is
// 48000. The cast keeps bytes above 7F from being sign-extended. The caller must make sure that
// the bytes lie inside the string.
uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Reads a 16-bit mono PCM file, walking its chunks.
Sound ReadWav(const fs::path& path) {
  Sound sound;
  std::string f = ReadFile(path);
  if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return sound;
  for (size_t at = 12; at + 8 <= f.size();) {
    std::string id = f.substr(at, 4);
    size_t size = Le(f, at + 4, 4);
    // A chunk that claims more bytes than the file has ends the walk; what was read before it is
    // kept.
    if (at + 8 + size > f.size()) break;
    // The chunk's body starts at +8: format tag, channel count at +10, sample rate at +12 and bits
    // per sample at +22.
    if (id == "fmt " && Le(f, at + 8, 2) == 1 && Le(f, at + 10, 2) == 1 && Le(f, at + 22, 2) == 16)
      sound.rate = static_cast<int>(Le(f, at + 12, 4));
    if (id == "data") {
      // An odd last byte is dropped. The samples are copied as they stand, which gives the right
      // values on a little-endian machine.
      sound.samples.resize(size / 2);
      std::memcpy(sound.samples.data(), f.data() + at + 8, sound.samples.size() * 2);
    }
    // RIFF pads chunks to an even length, and the size field leaves the padding out: a body of 7
    // bytes moves on by 8 + 7 + 1.
    at += 8 + size + (size & 1);
  }
  return sound;
}

// Counts sign changes between neighbouring samples. Zero counts as positive, so pure silence has
// none, and a plain tone has two per cycle. The range is [from, to), and the first comparison
// needs the sample at from.
int ZeroCrossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return crossings;
}

// Largest distance from zero in [from, to), or 0 for an empty range. It works in int, where the
// absolute value of -32768 fits.
int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// 48000 / 80 makes 600 play ticks per second.
constexpr size_t kTick = 80;  // samples per play tick at 48 kHz

TEST_F(VeldRun, PlayedQuarterNoteSoundsA440ThenItsSilentTail) {
  RunOutcome run = Run({"--play", "t120o2l4a", "--wav", "a.wav"}, false);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: ended\n"));
  Sound sound = ReadWav(In("a.wav"));
  EXPECT_EQ(sound.rate, 48000);
  // The note sounds for 262 ticks and is silent for 37. Together that is 299 ticks or 23920
  // samples, just under the half second of a quarter note at tempo 120.
  ASSERT_EQ(sound.samples.size(), (262 + 37) * kTick);
  const size_t sounding = 262 * kTick;
  double seconds = static_cast<double>(sounding) / 48000;
  // Two crossings make one cycle. Over the 20960 sounding samples, about 0.437 s, 440 Hz gives
  // some 384 crossings; one more or less shifts the result by about 1.1 Hz, so the tolerance of 3
  // Hz allows two.
  double hz = ZeroCrossings(sound.samples, 0, sounding) / 2.0 / seconds;
  EXPECT_NEAR(hz, 440.0, 3.0);
  EXPECT_GT(Peak(sound.samples, 0, sounding), 3000);
  // The first tick after the note is left out of the silence check, which covers the remaining 36.
  EXPECT_LT(Peak(sound.samples, sounding + kTick, sound.samples.size()), 100);
}

TEST_F(VeldRun, PlayedShortRestLastsSevenTicks) {
  RunOutcome run = Run({"--play", "t255 mf p64", "--wav", "r.wav"}, false);
  EXPECT_EQ(run.status, 0);
  Sound sound = ReadWav(In("r.wav"));
  ASSERT_EQ(sound.samples.size(), 7 * kTick);
  EXPECT_EQ(Peak(sound.samples, 0, sound.samples.size()), 0);
}

TEST_F(VeldRun, PlayedBadMusicTextIsTheArgumentError) {
  RunOutcome run = Run({"--play", "t999 a"}, false);
  EXPECT_EQ(run.status, 1);
  // Unlike the errors of a program run, this line names no program or file before the message.
  EXPECT_THAT(run.err, HasSubstr("veld-run: fatal: 引数が許される範囲ではありません(ERR=5)\n"));
}

// --- Demos ------------------------------------------------------------------

// A recorded run plays back to the same text layer in a scratch copy of the
// settings: the player's VELDRAKE.CFG and game directory stay as they were.
TEST_F(VeldRun, ARecordedRunPlaysBackAndLeavesTheGameDirectoryAlone) {
  dir_.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  RunOutcome recorded =
      Run({"--clock", "10:00:00.00", "--key", "1= ", "--key", "3=8", "--key", "5=s", "--key", "6=2",
           "--until", "8", "--record", "run.dem", "--text", "recorded.txt", "VELDOPEN"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_THAT(ReadFile(In("run.dem")),
              HasSubstr("VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\n"));
  // These settings differ from the recorded 13 0 4 0, so the playback matches only if it takes the
  // demo's own, and a playback that wrote to the player's file would show.
  dir_.Put("VELDRAKE.CFG", "1\r\n1\r\n9\r\n0\r\n");  // the player's own, since
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path()))
    files.push_back(e.path());

  for (const char* option : {"--playdemo", "--timedemo"}) {
    std::vector<std::string> args = {option, "run.dem"};
    // A timing run writes nothing, so --text goes to the playback alone.
    if (std::string(option) == "--playdemo") args.insert(args.end(), {"--text", "played.txt"});
    RunOutcome played = Run(args);
    EXPECT_EQ(played.status, 0) << option << ": " << played.err;
  }
  EXPECT_EQ(ReadLines(In("played.txt")), ReadLines(In("recorded.txt")));
  EXPECT_EQ(ReadFile(In("VELDRAKE.CFG")), "1\r\n1\r\n9\r\n0\r\n");
  // The list in files was taken before the playback, so the one output that was asked for has to
  // go before the two are compared.
  fs::remove(In("played.txt"));
  std::vector<fs::path> after;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path()))
    after.push_back(e.path());
  // A directory lists its entries in no fixed order, so both lists are sorted first.
  std::sort(files.begin(), files.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, files) << "the playback left files behind";
}

// An English run's demo says so, and plays back in English by itself.
TEST_F(VeldRun, AnEnglishDemoPlaysBackInEnglish) {
  dir_.Put("VELDRAKE.CFG", "13\r\n0\r\n4\r\n0\r\n");
  RunOutcome recorded = Run({"--lang", "en", "--key", "1= ", "--until", "6", "--record", "en.dem",
                             "--text", "recorded.txt", "VELDOPEN"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_THAT(ReadFile(In("en.dem")), HasSubstr("\nstart VELDOPEN\nlang en\n"));
  // This run has no --lang and its locale is C, which alone would give Japanese; the English has
  // to come from the demo.
  RunOutcome played = Run({"--playdemo", "en.dem", "--text", "played.txt"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(ReadLines(In("played.txt")), ReadLines(In("recorded.txt")));
  EXPECT_EQ(Run({"--playdemo", "en.dem", "--lang", "en"}).status, 2);  // the demo's own
}

TEST_F(VeldRun, ADemoThatCannotBePlayedGetsOneLineNamingFileAndLine) {
  dir_.Put("cut.dem", "VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n1t*50\n");
  dir_.Put("bom.dem", "\xEF\xBB\xBFVELDDEMO 1\nclock 10:00:00.00\n");
  // The length is given because the text contains a NUL, at which a plain C string would stop: 60
  // bytes of header and the four of the last line.
  dir_.Put(
      "nul.dem",
      std::string("VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n1t\0\n", 64));
  dir_.Put("odd.dem",
           "VELDDEMO 1\nclock 10:00:00.00\nconfig 13 0 4 0\nstart VELDOPEN\n"
           "1t*5\nscreen 0 0000000000000000\nend ended 0000000000000000\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--playdemo", "missing.dem"}, "veld-run: missing.dem: no such demo file\n"},
      {{"--timedemo", "VELDRAKE.DAT"},
       "veld-run: VELDRAKE.DAT:1: not a demo: the first line must be 'VELDDEMO 1'\n"},
      {{"--playdemo", "cut.dem"},
       "veld-run: cut.dem:6: the file ends where an event should be; is it cut short?\n"},
      {{"--playdemo", "odd.dem"},
       "veld-run: odd.dem:6: playback diverged at 0.01 s of machine time: the screen at 0 s "
       "differs from the recording's (no checksum had been reached)\n"},
      {{"--playdemo", "."}, "veld-run: .: is a directory\n"},
      {{"--playdemo", "bom.dem"},
       "veld-run: bom.dem:1: not a demo: the file starts with a UTF-8 byte-order mark\n"},
      {{"--timedemo", "nul.dem"}, "veld-run: nul.dem:5: '1t\\x00' is neither an event nor calls\n"},
  };
  for (const auto& [args, says] : cases) {
    RunOutcome run = Run(args);
    EXPECT_EQ(run.status, 1) << args[1];
    // Only the end is compared, since a playback that gets under way has already written a line of
    // its own.
    EXPECT_THAT(run.err, ::testing::EndsWith(says)) << args[1];
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
              args[1] == "odd.dem" ? 2 : 1)
        << run.err;  // a playback that starts says so first
  }
}

}  // namespace
}  // namespace veld::testing
