/*
 * Exercises System on a HeadlessHost: the key buffer, the clock, the random generator and the
 * numbered file channels. Time is virtual and runs at 600 ticks a second, moving when a test waits
 * or when a program polls for keys without result, so timings can be compared exactly. Failures
 * come as FatalError, and ErrorOf turns a call into its error code, with 0 for no error. Written
 * data reaches its file when the channel is closed or the program switches or ends, while Reset
 * drops it, so tests close a channel before they look at the file.
 */
#include "platform/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// A fresh machine whose files live in a folder of their own.
class SystemTest : public ::testing::Test {
 protected:
  SystemTest() { sys.SetDirectory(dir_.Path()); }

  // Sorted because a directory is listed in no fixed order. Temporary files would show up too, so
  // comparing the whole list also proves that none is left behind.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Leaves channel 1 open on purpose: the caller chooses whether to close it, reset the system or
  // make the commit fail.
  void WriteNumbers(const std::string& name, std::initializer_list<long> values) {
    sys.OpenSequentialFile(name, 1, FileMode::Write);
    for (long v : values) sys.WriteNumberLine(1, v);
  }

  test::TempDir dir_{"system"};
  HeadlessHost host;
  Platform platform{host};
  System& sys = platform.system;
};

using test::ErrorOf;

// --- Keyboard ---------------------------------------------------------------

TEST_F(SystemTest, KeysComeOutInOrderThenEmpty) {
  // Two bytes in Shift-JIS, yet it goes in and comes out as one key.
  const std::string kanji = Sjis("竜");
  ASSERT_TRUE(sys.PushKey("8"));
  ASSERT_TRUE(sys.PushKey(kanji));
  ASSERT_TRUE(sys.PushKey(" "));
  EXPECT_EQ(sys.ReadKey(), "8");
  EXPECT_EQ(sys.ReadKey(), kanji);
  EXPECT_EQ(sys.ReadKey(), " ");
  EXPECT_EQ(sys.ReadKey(), "");
}

TEST_F(SystemTest, FullBufferDropsNewKeysAndKeepsTheOld) {
  // Sixteen keys fill the buffer, so the seventeenth is refused and the first sixteen keep their
  // order.
  const std::string keys = "0123456789abcdef";
  for (char k : keys) ASSERT_TRUE(sys.PushKey(std::string(1, k)));
  EXPECT_FALSE(sys.PushKey("X"));
  std::string read;
  for (std::string k; !(k = sys.ReadKey()).empty();) read += k;
  EXPECT_EQ(read, keys);
  EXPECT_TRUE(sys.PushKey("X"));  // room again
}

TEST_F(SystemTest, ResetEmptiesTheKeyBuffer) {
  sys.PushKey("a");
  sys.Reset();
  EXPECT_EQ(sys.ReadKey(), "");
}

TEST_F(SystemTest, EmptyReadKeyWithNoTimePassedLetsOneTickPass) {
  EXPECT_EQ(sys.ReadKey(), "");
  // The first empty read costs no time. A second one at the same tick lets a tick pass, which
  // keeps a polling loop from standing still in virtual time.
  EXPECT_EQ(host.PlayTicks(), 0u);
  EXPECT_EQ(sys.ReadKey(), "");
  EXPECT_EQ(host.PlayTicks(), 1u);
}

TEST_F(SystemTest, EmptyReadKeyAfterTimeHasPassedDoesNotWait) {
  EXPECT_EQ(sys.ReadKey(), "");
  // Time has moved since the last empty read, so the next one need not wait and the count stays at
  // 1.
  host.WaitTick();
  EXPECT_EQ(sys.ReadKey(), "");
  EXPECT_EQ(host.PlayTicks(), 1u);
}

TEST_F(SystemTest, ReadKeyWithKeysWaitingNeverWaits) {
  // This empty read sets up the state in which another empty read would wait. The keys pushed next
  // must be handed out without that wait.
  sys.ReadKey();
  sys.PushKey("a");
  sys.PushKey("b");
  EXPECT_EQ(sys.ReadKey(), "a");
  EXPECT_EQ(sys.ReadKey(), "b");
  EXPECT_EQ(host.PlayTicks(), 0u);
}

// A program that polls for a key in a tight loop still sees virtual time move
// and gets a key typed one second later at that second.
TEST_F(SystemTest, PollingLoopReachesAScriptedKey) {
  host.AddKeys(1.0, "e");
  std::string key;
  // The bound ends the test if the key fails to arrive. One second is 600 ticks, well within 10000
  // reads.
  for (int i = 0; i < 10000 && key.empty(); ++i) key = sys.ReadKey();
  EXPECT_EQ(key, "e");
  EXPECT_EQ(host.PlayTicks(), 600u);
}

// After IgnoreHeldKeys a repeat counts only once its key has been pressed
// afresh; fresh presses count as always, and a program start forgets it all.
TEST_F(SystemTest, HeldKeysGiveNoInputUntilPressedAfresh) {
  sys.PushKey("8");
  sys.PushKey("8", true);
  // Also empties the buffer: the press and the repeat queued above are both gone.
  sys.IgnoreHeldKeys();
  EXPECT_EQ(sys.KeysWaiting(), 0u);
  EXPECT_FALSE(sys.PushKey("8", true));
  EXPECT_FALSE(sys.PushKey("2", true));
  EXPECT_TRUE(sys.PushKey("8"));  // released and pressed again
  // The fresh press of 8 lets its repeats through again, while 2 has had no fresh press and stays
  // blocked. The block is kept for each key by itself.
  EXPECT_TRUE(sys.PushKey("8", true));
  EXPECT_FALSE(sys.PushKey("2", true));
  EXPECT_EQ(sys.ReadKey(), "8");
  EXPECT_EQ(sys.ReadKey(), "8");
  // Just the two accepted keys were queued. The refused repeats left nothing behind.
  EXPECT_EQ(sys.ReadKey(), "");

  sys.IgnoreHeldKeys();  // the next question forgets the fresh presses
  EXPECT_FALSE(sys.PushKey("8", true));
  // After a reset a repeat counts without a press before it, as on a new machine.
  sys.Reset();
  EXPECT_TRUE(sys.PushKey("8", true));
}

// Without a question in between, a held key's repeats are keys like any other.
TEST_F(SystemTest, RepeatsCountWhenNothingIgnoresThem) {
  EXPECT_TRUE(sys.PushKey("8", true));
  EXPECT_EQ(sys.ReadKey(), "8");
}

// A scripted hold: the press, then a repeat after half a second and every
// thirtieth of a second while held; the release ends the repeats.
TEST(HeadlessHold, RepeatsLikeAKeyboardUntilReleased) {
  HeadlessHost host;
  Platform platform(host);
  // The press at 1.0 s is tick 600 and the first repeat comes 300 ticks later, at 900. Further
  // ones follow every 600 / 30 = 20 ticks, at 920 and 940; the next would fall on 960, which is
  // the release at 1.6 s.
  host.AddHeldKey(1.0, 1.6, "8");
  std::vector<uint64_t> at;
  for (int i = 0; i < 1200; ++i) {
    // Waiting a tick before each read means that time has always passed since the last empty read.
    // ReadKey then adds no tick of its own, and each round takes exactly one.
    host.WaitTick();
    while (!platform.system.ReadKey().empty()) at.push_back(host.PlayTicks());
  }
  EXPECT_EQ(at, (std::vector<uint64_t>{600, 900, 920, 940}));
}

// --- Clock --------------------------------------------------------------------

TEST(SystemClock, ReadTimerIsSecondsSinceMidnight) {
  // The host takes its start time in hundredths of a second: 45296 * 100 + 78 = 4529678.
  HeadlessHost host(((12 * 60 + 34) * 60 + 56) * 100 + 78);  // 12:34:56.78
  Platform platform(host);
  // Near 45296 neighbouring floats are 1/256 of a second apart, so the hundredths cannot be held
  // exactly and the comparison allows for rounding.
  EXPECT_FLOAT_EQ(platform.system.ReadTimer(), 45296.78f);
  for (int i = 0; i < 600; ++i) host.WaitTick();
  EXPECT_FLOAT_EQ(platform.system.ReadTimer(), 45297.78f);
}

// --- Random numbers -----------------------------------------------------------

TEST_F(SystemTest, GeneratorSequenceFromTheStartSeed) {
  // 327680 * 214013 + 2531011 = 70130310851, mod 2^24 = 1547971
  // 1547971 * 214013 + 2531011 = 331288448634, mod 2^24 = 5541498
  // 5541498 * 214013 + 2531011 = 1185955142485, mod 2^24 = 7297877
  EXPECT_EQ(sys.Seed(), 327680u);
  // The result is the new seed divided by 2^24. A 24-bit integer fits a float without rounding and
  // the divisor is a power of two, so exact comparison works.
  EXPECT_EQ(sys.Random(), 1547971 / 16777216.0f);
  EXPECT_EQ(sys.Random(), 5541498 / 16777216.0f);
  EXPECT_EQ(sys.Random(), 7297877 / 16777216.0f);
  // Reading the seed does not advance the generator: it is still the numerator of the last result.
  EXPECT_EQ(sys.Seed(), 7297877u);
}

TEST_F(SystemTest, ResetRestoresTheStartSeed) {
  // Both calls move the seed away from its start value, so the first number after the reset shows
  // that it was restored.
  sys.Randomize(99);
  sys.Random();
  sys.Reset();
  EXPECT_EQ(sys.Random(), 1547971 / 16777216.0f);
}

struct RandomizeCase {
  double x;
  uint32_t seed;  // after one Random (seed 0x179EC3) and Randomize(x)
  // For example, seed 0x0000C3 is 195, and 195 * 214013 + 2531011 = 44263546, which is 10709114
  // mod 2^24.
  uint32_t next;  // seed after the following Random
};

class RandomizeTest : public SystemTest, public ::testing::WithParamInterface<RandomizeCase> {};

// Bits 8..23 become the XOR of the top two 16-bit words of x; the low byte
// (0xC3) stays.
TEST_P(RandomizeTest, ReplacesTheMiddleBitsOfTheSeed) {
  const RandomizeCase& c = GetParam();
  // The start seed 327680 is 0x050000, whose low byte is zero. One step gives 0x179EC3, so the
  // test can see that the low byte survives.
  sys.Random();
  sys.Randomize(c.x);
  EXPECT_EQ(sys.Seed(), c.seed);
  EXPECT_EQ(sys.Random(), static_cast<float>(c.next) / 16777216.0f);
}

// For 255.0 the top words are 406F and E000, and their XOR is A06F. Placed above the kept byte C3
// that makes 0xA06FC3.
INSTANTIATE_TEST_SUITE_P(
    Values, RandomizeTest,
    ::testing::Values(RandomizeCase{0.0, 0x0000C3, 10709114},           // words 0000 0000
                      RandomizeCase{1.0, 0x3FF0C3, 10721402},           // 3FF0 0000
                      RandomizeCase{255.0, 0xA06FC3, 4070266},          // 406F E000
                      RandomizeCase{-1.5, 0xBFF8C3, 4423802},           // BFF8 0000
                      RandomizeCase{123456.789, 0x64F2C3, 12358266}));  // 40FE 240C

// --- File names and channels ------------------------------------------------------

TEST(FileNames, PlainEightDotThreeNamesOnly) {
  // 12345678.123 uses the full eight and three characters, and the bad names include one that is a
  // character too long on either side of the dot.
  for (const char* good : {"VELDRAKE.CFG", "VELDPIC1.H", "A", "a.b", "X_1-2~3.$$$", "12345678.123"})
    EXPECT_TRUE(IsValidFileName(good)) << good;
  for (const char* bad :
       {"",      ".",        "..",        ".CFG",      "A.",      "VELDRAKES.CFG", "A.CFGX",
        "A.B.C", "../X.CFG", "SUB/X.CFG", "SUB\\X",    "C:X.CFG", "/etc",          "A B.CFG",
        "*.CFG", "A?.CFG",   "A\"B",      "A\x01.CFG", "A\r",     "\x83\x41.CFG"})
    EXPECT_FALSE(IsValidFileName(bad)) << bad;
}

TEST_F(SystemTest, BadNameIsErr64AndReachesNoPath) {
  dir_.Put("X.CFG", "1\r\n");
  fs::create_directory(dir_ / "SUB");
  // SUB exists, so the name check alone keeps this write out of it.
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("SUB/X.CFG", 1, FileMode::Write); }), 64);
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("../X.CFG", 2, FileMode::Read); }), 64);
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("", 3, FileMode::Read); }), 64);
  // A write lands when its channel is closed, so anything wrongly opened above would appear now.
  // Without this call the empty folder would prove little.
  sys.CloseAllFiles();
  EXPECT_TRUE(fs::is_empty(dir_ / "SUB"));
}

TEST_F(SystemTest, NamesAreNotCaseSensitive) {
  WriteNumbers("veldrake.cfg", {7});
  sys.CloseFile(1);
  // The name given in lower case is stored in upper case.
  EXPECT_EQ(dir_.Get("VELDRAKE.CFG"), "7\r\n");
  sys.OpenSequentialFile("VelDrake.Cfg", 1, FileMode::Read);
  EXPECT_EQ(sys.ReadNumberField(1), 7);
}

TEST_F(SystemTest, MissingFileIsErr53) {
  // A directory with a valid name counts as a missing file when it is opened for reading.
  fs::create_directory(dir_ / "DIR.CFG");
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("NONE.CFG", 1, FileMode::Read); }), 53);
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("DIR.CFG", 1, FileMode::Read); }), 53);
  // The failed opens must not have created NONE.CFG.
  EXPECT_EQ(Entries(), std::vector<std::string>{"DIR.CFG"});
}

TEST_F(SystemTest, ChannelMisuseIsErr5) {
  dir_.Put("A.TXT", "1\r\n");
  sys.OpenSequentialFile("A.TXT", 1, FileMode::Read);
  sys.OpenSequentialFile("B.TXT", 2, FileMode::Write);
  // Channel 1 is open for reading, 2 for writing and 3 not at all. The numbers 0, 16, -1 and 99
  // lie outside the range of channels, even for closing.
  const std::vector<std::pair<const char*, std::function<void()>>> misuse = {
      {"channel 0", [&] { sys.OpenSequentialFile("C.TXT", 0, FileMode::Read); }},
      {"channel 16", [&] { sys.OpenSequentialFile("C.TXT", 16, FileMode::Write); }},
      {"channel -1", [&] { sys.ReadNumberField(-1); }},
      {"close channel 99", [&] { sys.CloseFile(99); }},
      {"reopen", [&] { sys.OpenSequentialFile("A.TXT", 1, FileMode::Read); }},
      {"read a write channel", [&] { sys.ReadNumberField(2); }},
      {"read text from a write channel", [&] { sys.ReadTextField(2); }},
      {"write a read channel", [&] { sys.WriteNumberLine(1, 5); }},
      {"read a closed channel", [&] { sys.ReadNumberField(3); }},
      {"write a closed channel", [&] { sys.WriteNumberLine(3, 5); }},
  };
  for (const auto& [what, f] : misuse) EXPECT_EQ(ErrorOf(f), 5) << what;
  // The refused calls took nothing from channel 1, so its first field is still there.
  EXPECT_EQ(sys.ReadNumberField(1), 1);  // the open channels still work
}

// --- The field reader ----------------------------------------------------------------

using Field = std::variant<double, std::string>;  // a number or a text field

struct FieldCase {
  const char* what;
  std::string bytes;
  // The type held by each entry picks the reader: 13.0 is read as a number and S("a") as text.
  std::vector<Field> fields;  // read in order; then the data is used up
};

class FieldReaderTest : public SystemTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldReaderTest, SplitsFieldsThenReportsTheEnd) {
  const FieldCase& c = GetParam();
  dir_.Put("F.TXT", c.bytes);
  sys.OpenSequentialFile("F.TXT", 1, FileMode::Read);
  for (size_t i = 0; i < c.fields.size(); ++i) {
    if (const double* n = std::get_if<double>(&c.fields[i]))
      EXPECT_EQ(sys.ReadNumberField(1), *n) << "field " << i + 1;
    else
      EXPECT_EQ(sys.ReadTextField(1), std::get<std::string>(c.fields[i])) << "field " << i + 1;
  }
  // Both readers must report the end, and the second call shows that the error comes again after
  // it has been raised once.
  EXPECT_EQ(ErrorOf([&] { sys.ReadTextField(1); }), 62);
  EXPECT_EQ(ErrorOf([&] { sys.ReadNumberField(1); }), 62);
}

// Test names may not contain blanks or punctuation, so the description is reduced to letters and
// digits: "CR CR LF" becomes "CRCRLF". Two descriptions must not become equal this way, as the
// names have to be unique.
std::string PrintCase(const ::testing::TestParamInfo<FieldCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

using S = std::string;
// A comma, a blank or a line end closes a number, whereas unquoted text runs on through blanks to
// a comma or line end. In "12abc,x,1E,--3" the 12 is kept and abc dropped, x gives 0, 1E gives 1
// and --3 gives 0. A comma before any data makes an empty field, read as 0 in ",5", but the comma
// at the end of "a," starts no further field.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FieldReaderTest,
    ::testing::Values(
        FieldCase{"numbers on CR LF lines", "13\r\n0\r\n4\r\n2\r\n", {13.0, 0.0, 4.0, 2.0}},
        FieldCase{"empty file", "", {}},
        FieldCase{"only blanks and line ends", "  \r\n\r\n \r\n", {}},
        FieldCase{"no final line end", "13\r\n2", {13.0, 2.0}},
        FieldCase{"lone LF ends a line", "13\n0\n", {13.0, 0.0}},
        FieldCase{"lone CR ends a line", "13\r0\r", {13.0, 0.0}},
        FieldCase{"CR CR LF", "1\r\r\n2", {1.0, 2.0}},
        FieldCase{"trailing blanks before CR LF", "13   \r\n0 \r\n", {13.0, 0.0}},
        FieldCase{
            "comma blank and line end separate numbers", "13,0 4\r\n2", {13.0, 0.0, 4.0, 2.0}},
        FieldCase{"blanks before a comma", "13  ,0", {13.0, 0.0}},
        FieldCase{"leading blanks", "   7,  8", {7.0, 8.0}},
        FieldCase{"empty number field reads 0", ",5", {0.0, 5.0}},
        FieldCase{"signs and decimals",
                  "-12,+3,1.5,2.5E1,.5,-0.25e-2",
                  {-12.0, 3.0, 1.5, 25.0, 0.5, -0.0025}},
        FieldCase{"number prefix then junk", "12abc,x,1E,--3", {12.0, 0.0, 1.0, 0.0}},
        FieldCase{"text fields", "abc,def\r\nghi\r\n", {S("abc"), S("def"), S("ghi")}},
        FieldCase{"text keeps inner and trailing blanks", "  a b  ,c", {S("a b  "), S("c")}},
        FieldCase{"empty lines between texts are skipped", "a\r\n\r\n\r\nb", {S("a"), S("b")}},
        FieldCase{"empty text between commas", "a,,b", {S("a"), S(""), S("b")}},
        FieldCase{"comma at the end of the data", "a,", {S("a")}},
        FieldCase{"quoted text holds a comma", "\"a,b\",c", {S("a,b"), S("c")}},
        FieldCase{"quoted field followed by a comma", "\"x\",\"y\"\r\n", {S("x"), S("y")}},
        FieldCase{"blanks after the closing quote", "\"x\"  \r\nz", {S("x"), S("z")}},
        FieldCase{"text after the closing quote is dropped", "\"ab\"cd,e", {S("ab"), S("e")}},
        FieldCase{"unclosed quote ends at the line end", "\"ab\r\ncd", {S("ab"), S("cd")}},
        FieldCase{"empty quotes", "\"\",1", {S(""), 1.0}},
        FieldCase{"numbers and text mixed", "12,hello\r\n3", {12.0, S("hello"), 3.0}},
        FieldCase{"double byte text", Sjis("ペイント,ﾜｲﾔｰ\r\n"), {Sjis("ペイント"), Sjis("ﾜｲﾔｰ")}}),
    PrintCase);

TEST_F(SystemTest, NumberTooLargeForADoubleReadsAsInfinity) {
  // Overflow keeps its sign and gives infinity, and a value too small for a double gives 0. None
  // of the three is an error.
  dir_.Put("F.TXT", "1E999,-1E999,1E-999");
  sys.OpenSequentialFile("F.TXT", 1, FileMode::Read);
  EXPECT_EQ(sys.ReadNumberField(1), HUGE_VAL);
  EXPECT_EQ(sys.ReadNumberField(1), -HUGE_VAL);
  EXPECT_EQ(sys.ReadNumberField(1), 0.0);
}

// --- Writing ---------------------------------------------------------------------

TEST_F(SystemTest, WriteNumberLineWritesDecimalAndCrLf) {
  // Covers zero, a negative value, both ends of the signed 16-bit range and a value far beyond it.
  // Numbers get no leading blank or plus sign.
  WriteNumbers("N.TXT", {2, 0, -5, 32767, -32768, 1234567890});
  sys.CloseFile(1);
  EXPECT_EQ(dir_.Get("N.TXT"), "2\r\n0\r\n-5\r\n32767\r\n-32768\r\n1234567890\r\n");
}

TEST_F(SystemTest, OldFileStaysUntilTheChannelIsClosed) {
  dir_.Put("C.CFG", "old");
  WriteNumbers("C.CFG", {1});
  // The channel is open and has been written to, yet the file still holds its old content.
  EXPECT_EQ(dir_.Get("C.CFG"), "old");
  sys.CloseFile(1);
  EXPECT_EQ(dir_.Get("C.CFG"), "1\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"C.CFG"});
}

TEST_F(SystemTest, WriteChannelWithNothingWrittenEmptiesTheFile) {
  dir_.Put("C.CFG", "old");
  // Opening for writing and closing is enough to replace the file, so the old content goes even
  // without a written line.
  sys.OpenSequentialFile("C.CFG", 1, FileMode::Write);
  sys.CloseFile(1);
  EXPECT_EQ(dir_.Get("C.CFG"), "");
}

TEST_F(SystemTest, ResetDropsUnclosedWritesWithoutTouchingTheFile) {
  dir_.Put("C.CFG", "old");
  WriteNumbers("C.CFG", {1});
  // Opened but neither written nor closed, so the reset must leave no NEW.CFG behind.
  sys.OpenSequentialFile("NEW.CFG", 2, FileMode::Write);
  sys.Reset();
  EXPECT_EQ(dir_.Get("C.CFG"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"C.CFG"});
  // Would be error 5 if the reset had left channel 1 open.
  sys.OpenSequentialFile("C.CFG", 1, FileMode::Read);  // the channel is free again
}

TEST_F(SystemTest, ClosingAnUnopenedChannelIsHarmless) {
  EXPECT_EQ(ErrorOf([&] { sys.CloseFile(4); }), 0);
}

TEST_F(SystemTest, ProgramSwitchAndEndCommitOpenFiles) {
  WriteNumbers("A.CFG", {1});
  try {
    sys.RunProgram("VELDRAKE");
    // Reached if RunProgram returns; it must leave by throwing ProgramSwitch, which carries the
    // name of the next program.
    ADD_FAILURE() << "RunProgram returned";
  } catch (const ProgramSwitch& s) {
    EXPECT_EQ(s.name, "VELDRAKE");
  }
  EXPECT_EQ(dir_.Get("A.CFG"), "1\r\n");

  // Channel 1 can be opened again because the program switch has closed it.
  WriteNumbers("B.CFG", {2});
  EXPECT_THROW(sys.EndProgram(), ProgramEnd);
  EXPECT_EQ(dir_.Get("B.CFG"), "2\r\n");
}

// A failed replacement is ERR=61 and leaves the old file and no temporary file.
TEST_F(SystemTest, RenameFailureKeepsWhatWasThere) {
  fs::create_directory(dir_ / "C.CFG");  // a directory cannot be replaced by a file
  WriteNumbers("C.CFG", {1});
  // Writing the numbers succeeded, and the error comes at the close, where the new file is to take
  // its place.
  EXPECT_EQ(ErrorOf([&] { sys.CloseFile(1); }), 61);
  EXPECT_TRUE(fs::is_directory(dir_ / "C.CFG"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"C.CFG"});
}

// The file-size limit makes every write to a regular file fail, as a full disk
// does; the old file must survive it. Windows has no such limit.
#ifndef _WIN32
TEST_F(SystemTest, WriteFailureKeepsTheOldFile) {
  dir_.Put("C.CFG", "13\r\n0\r\n4\r\n0\r\n");
  WriteNumbers("C.CFG", {13, 0, 4, 2});
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit none = saved;
  // Lowers just the soft limit. The hard limit stays as it was, so the old value can be put back
  // without special rights.
  none.rlim_cur = 0;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the code can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  // The code is stored and checked after the limit is back, because the limit holds for the whole
  // process and would also stop test output sent to a file.
  int code = ErrorOf([&] { sys.CloseFile(1); });
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(code, 61);
  EXPECT_EQ(dir_.Get("C.CFG"), "13\r\n0\r\n4\r\n0\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"C.CFG"});
}
#endif

TEST_F(SystemTest, MissingFolderIsErr61) {
  sys.SetDirectory(dir_ / "GONE");
  // Opening and writing raise no error although the folder does not exist. It is the close that
  // fails.
  WriteNumbers("C.CFG", {1});
  EXPECT_EQ(ErrorOf([&] { sys.CloseFile(1); }), 61);
  EXPECT_TRUE(Entries().empty());
}

// The programs print these texts as they are, so every byte counts.
TEST_F(SystemTest, FileErrorsCarryTheMachinesMessages) {
  dir_.Put("E.TXT", "");
  // A directory cannot be replaced by a file, so closing a write channel of this name gives error
  // 61.
  fs::create_directory(dir_ / "D.CFG");
  const std::vector<std::pair<const char*, std::function<void()>>> errors = {
      {"引数が許される範囲ではありません(ERR=5)", [&] { sys.ReadNumberField(0); }},
      {"ファイルが見つかりません(ERR=53)",
       [&] { sys.OpenSequentialFile("NONE.CFG", 1, FileMode::Read); }},
      {"ディスクに書き込むスペースがありません(ERR=61)",
       [&] {
         sys.OpenSequentialFile("D.CFG", 2, FileMode::Write);
         sys.CloseFile(2);
       }},
      {"ファイルの終わりに達しました(ERR=62)",
       [&] {
         sys.OpenSequentialFile("E.TXT", 3, FileMode::Read);
         sys.ReadNumberField(3);
       }},
      {"ファイル名が不適切です(ERR=64)", [&] { sys.OpenSequentialFile("A/B", 4, FileMode::Read); }},
  };
  for (const auto& [message, f] : errors) {
    try {
      f();
      // Reached when f returns without throwing, so a missing error fails the test instead of
      // passing unnoticed.
      ADD_FAILURE() << "no error for " << message;
    } catch (const FatalError& e) {
      // Compared in Shift-JIS, the encoding in which the message is carried.
      EXPECT_EQ(e.message, Sjis(message));
    }
  }
}

TEST_F(SystemTest, CloseAllFilesWritesTheOthersWhenOneFails) {
  fs::create_directory(dir_ / "BAD.CFG");
  // The failing file is on channel 1 and the good one on channel 2. The error may be reported only
  // once the others have been written.
  WriteNumbers("BAD.CFG", {1});
  sys.OpenSequentialFile("GOOD.CFG", 2, FileMode::Write);
  sys.WriteNumberLine(2, 2);
  EXPECT_EQ(ErrorOf([&] { sys.CloseAllFiles(); }), 61);
  EXPECT_EQ(dir_.Get("GOOD.CFG"), "2\r\n");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"BAD.CFG", "GOOD.CFG"}));
  // Channel 1 is free again although its own commit failed.
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("X.CFG", 1, FileMode::Write); }),
            0);  // all closed
}

}  // namespace
}  // namespace veld
