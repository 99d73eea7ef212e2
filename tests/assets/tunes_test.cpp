// The shipped music file and the tool that assembles it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/music_text.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// A line holds kChunks chunks of 4 characters, 64 * 4 = 256, so kChunks and kLineLength must
// change together. The 4 itself is written out in Chunk().
constexpr int kTunes = 4;
constexpr int kChunks = 64;
constexpr int kLineLength = 256;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The four tune lines of the shipped file, without their CR LF.
std::vector<std::string> ShippedTuneLines() {
  std::string bytes = ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.BGM");
  std::vector<std::string> lines;
  // A CR LF at the very end adds no empty line, because start then equals the size. Without one,
  // end is set to the size, and start moves past it and ends the loop.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Chunks are counted from 1: chunk 1 starts at offset 0 and chunk 64 at 252. The line must have
// its full length, which ShippedTune::SetUp asserts.
std::string Chunk(const std::string& line, int j) { return line.substr(4 * (j - 1), 4); }

// Brings a chunk into one spelling, so that "M Fc" becomes "mfc" and a plain search finds the
// command. The cast is needed because std::tolower is undefined for negative char values.
std::string LowerWithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Parsing changes the state it is given, so a state is made by running the setup text through the
// parser and dropping the entries.
MusicState StateAfter(const char* setup) {
  MusicState state;
  ParsedMusic ignored;
  ParseMusicText(setup, state, ignored);
  return state;
}

// The game's state for its chunks, and the ending's.
MusicState PlayState() { return StateAfter("t255l64mb"); }
MusicState EndingState() { return StateAfter("t120l8mb"); }

// Leaves out entries whose counted flag is not set, unlike TicksOf, which adds up the durations of
// them all.
int CountedEntries(const ParsedMusic& entries) {
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [](const QueueEntry& e) { return e.counted; }));
}

uint32_t TicksOf(const ParsedMusic& entries) {
  uint32_t ticks = 0;
  for (const QueueEntry& e : entries) ticks += e.duration;
  return ticks;
}

// Play ticks of one chunk from the given state; the state is left as the
// chunk leaves it.
uint32_t ChunkTicks(const std::string& chunk, MusicState& state) {
  // Each call starts with a new entry list, so the sum covers this chunk alone, while the state
  // runs on from one call to the next.
  ParsedMusic entries;
  ParseMusicText(chunk, state, entries);
  return TicksOf(entries);
}

TEST(ShippedMusicFile, HoldsFourLinesOf256CharactersEndedByCrLf) {
  std::string bytes = ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.BGM");
  // The exact size, 4 * 258 = 1032 bytes, is asserted first, so the offsets in the loop below lie
  // inside the file.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kTunes * (kLineLength + 2)));
  for (int t = 0; t < kTunes; ++t) {
    // For the second tune, t = 1, this is 258 + 256 = 514, the place of its CR.
    size_t end = static_cast<size_t>(t) * (kLineLength + 2) + kLineLength;
    EXPECT_EQ(bytes.substr(end, 2), "\r\n") << "tune " << t + 1;
  }
  EXPECT_EQ(bytes.find(','), std::string::npos);
  EXPECT_EQ(bytes.find('"'), std::string::npos);
  // This looks at the first tune alone; SetUp of ShippedTune checks the first character of each
  // line.
  EXPECT_NE(bytes[0], ' ') << "the file reader would drop leading blanks";
}

class ShippedTune : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::vector<std::string> lines = ShippedTuneLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTunes));
    // The parameter is the tune number from 1, the vector counts from 0. The size of the vector is
    // asserted before this access.
    line_ = lines[GetParam() - 1];
    ASSERT_EQ(line_.size(), static_cast<size_t>(kLineLength));
    ASSERT_NE(line_[0], ' ');
  }
  std::string line_;
};

// Each chunk is played on its own, 20 times in a row in the game and once in
// the ending, so it must be a complete note or rest that leaves the player as
// it found it and sounds the same whatever octave the chunk before left.
TEST_P(ShippedTune, EveryChunkIsOneSelfContainedNoteOrRest) {
  for (int j = 1; j <= kChunks; ++j) {
    std::string chunk = Chunk(line_, j);
    SCOPED_TRACE("chunk " + std::to_string(j) + " \"" + chunk + "\"");
    std::string letters = LowerWithoutBlanks(chunk);
    // These commands move the octave relative to the one before, so the chunk's pitch would depend
    // on its predecessor.
    EXPECT_EQ(letters.find_first_of("<>"), std::string::npos);
    EXPECT_EQ(letters.find("mf"), std::string::npos);
    try {
      ParsedMusic low, high, ending;
      // The two play states differ in their octave alone, 0 against 6. A chunk that sets its own
      // octave, like "o2c", gives the same entries from both, whereas a bare "c" would not.
      MusicState from_low = PlayState(), from_high = PlayState(), in_ending = EndingState();
      from_low.octave = 0;
      from_high.octave = 6;
      ParseMusicText(chunk, from_low, low);
      ParseMusicText(chunk, from_high, high);
      ParseMusicText(chunk, in_ending, ending);
      EXPECT_GE(CountedEntries(low), 1);
      EXPECT_GE(CountedEntries(ending), 1);
      EXPECT_EQ(low, high) << "the chunk depends on the octave before it";
      // 255 and 64 are the values PlayState sets. A chunk that left others behind would change how
      // the chunks after it sound.
      EXPECT_EQ(from_low.tempo, 255);
      EXPECT_EQ(from_low.length, 64);
      EXPECT_FALSE(from_low.foreground);
      EXPECT_FALSE(in_ending.foreground);
    } catch (const FatalError& e) {
      // The failure is recorded and the loop goes on, so one run lists every chunk the parser
      // rejects.
      ADD_FAILURE() << "the player rejects it (ERR=" << e.code << ")";
    }
  }
}

// The game's frame clock advances once per chunk played, so the tune sets the
// tick period: report it for each tune (chunk 64 plays 19 times a pass, the
// others 20).
TEST_P(ShippedTune, ReportsItsTickPeriodInPlay) {
  // One state is carried through all 64 chunks, so whatever a chunk leaves behind acts on the next
  // one.
  MusicState state = PlayState();
  uint64_t ticks = 0;
  uint32_t shortest = UINT32_MAX, longest = 0;
  for (int j = 1; j <= kChunks; ++j) {
    uint32_t chunk_ticks = ChunkTicks(Chunk(line_, j), state);
    // Each chunk is parsed once and weighted by its number of plays.
    ticks += uint64_t{chunk_ticks} * (j == kChunks ? 19 : 20);
    shortest = std::min(shortest, chunk_ticks);
    longest = std::max(longest, chunk_ticks);
  }
  // Follows from the weights above: 63 * 20 + 19 = 1279. The two must be changed together.
  constexpr int kCallsPerPass = 1279;
  // There are 600 ticks in a second. If each chunk took 12 ticks, the total would be 12 * 1279,
  // the average 12 ticks, and the result 1000 * 12 / 600 = 20 ms.
  double average_ms = 1000.0 * static_cast<double>(ticks) / kCallsPerPass / 600.0;
  std::ostringstream figure;
  figure.precision(4);
  figure << average_ms << " ms (chunks " << shortest * 1000.0 / 600 << ".."
         << longest * 1000.0 / 600 << " ms; a pass " << static_cast<double>(ticks) / 600 << " s)";
  RecordProperty("tick_period", figure.str());
  std::cout << "tune " << GetParam() << " tick period in play: " << figure.str() << "\n";
  // The one condition checked here; the period itself is reported without a limit.
  EXPECT_GT(shortest, 0u);
}

// testing::Range leaves out its end value, so kTunes + 1 gives the tunes 1 to 4.
INSTANTIATE_TEST_SUITE_P(Tunes, ShippedTune, testing::Range(1, kTunes + 1),
                         [](const testing::TestParamInfo<int>& p) {
                           return "Tune" + std::to_string(p.param);
                         });

// ---------------------------------------------------------------------------
// veld-assemble tunes, run as the build runs it.

const fs::path kAssembler = fs::path(VELD_GAME_DIR) / ".." / "tools" / "veld-assemble";

struct RunResult {
  // The exit code, or -1 when the tool did not end by a normal exit.
  int status;
  std::string errors;
};

class AssembleTunes : public testing::Test {
 protected:
  // Without the tool the shell would return an error status of its own, so its absence is reported
  // first and by its path.
  void SetUp() override { ASSERT_TRUE(fs::exists(kAssembler)) << kAssembler; }

  // A source of 64 chunks: "o2c", "o2d", ... cycling, 8 to a line.
  static std::vector<std::string> Chunks(int count = kChunks) {
    // The eighth entry has two characters where the others have three, so the padding to four is
    // tested with both lengths.
    static const char* const kNotes[] = {"o2c", "o2d", "o2e", "o2f", "o2g", "o2a", "o2b", "n0"};
    std::vector<std::string> chunks;
    for (int i = 0; i < count; ++i) chunks.push_back(kNotes[i % 8]);
    return chunks;
  }
  static std::string SourceText(const std::vector<std::string>& chunks) {
    std::string text = "# a tune\n\n";
    for (size_t i = 0; i < chunks.size(); ++i) {
      text += "| " + chunks[i] + " ";
      // Closes a line after eight chunks and also after the last chunk, so 63 chunks end in a line
      // of seven with its bar. With no chunks, the text is just the comment and the blank line.
      if (i % 8 == 7 || i + 1 == chunks.size()) text += "|\n";
    }
    return text;
  }
  fs::path Write(const std::string& name, const std::string& text) {
    dir_.Put(name, text);
    return dir_ / name;
  }
  void WriteFourValidSources() {
    for (int t = 1; t <= kTunes; ++t) {
      Write("tune" + std::to_string(t) + ".txt", SourceText(Chunks()));
    }
  }
  // Runs the tool on the named files in the order given. Only the error stream is caught, so
  // messages must arrive there to be found by the tests. A name need not exist, which lets a test
  // ask for a missing source.
  RunResult Run(const std::vector<std::string>& names) {
    std::string command = kAssembler.string() + " tunes " + (dir_ / "OUT.BGM").string();
    for (const std::string& name : names) command += " " + (dir_ / name).string();
    command += " 2>" + (dir_ / "errors.txt").string();
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir_.Get("errors.txt")};
  }
  std::string Output() { return dir_.Get("OUT.BGM"); }

  test::TempDir dir_{"tunes"};
};

const std::vector<std::string> kFourTunes = {"tune1.txt", "tune2.txt", "tune3.txt", "tune4.txt"};

TEST_F(AssembleTunes, WritesOneLineOf256CharactersPerTuneInNameOrder) {
  // Bars at the ends are optional, blanks around a chunk are dropped, blanks
  // inside kept.
  std::vector<std::string> chunks = Chunks();
  // The first chunk has no bar before it, follows an indented comment and contains a blank: "o3 c"
  // fills its four characters with that blank.
  std::string tune2 = "  # comment\n o3 c|" + chunks[1];
  for (int i = 2; i < kChunks; ++i) tune2 += "|" + chunks[i];
  Write("tune1.txt", SourceText(Chunks()));
  Write("tune2.txt", tune2 + "\n");
  // "o4c+" has exactly four characters and gets no padding, while the "n0" of the fourth tune gets
  // two blanks.
  Write("tune3.txt", SourceText(std::vector<std::string>(kChunks, "o4c+")));
  Write("tune4.txt", SourceText(std::vector<std::string>(kChunks, "n0")));

  // The names are passed out of order; the lines must still come out as tunes 1 to 4.
  ASSERT_EQ(Run({"tune4.txt", "tune2.txt", "tune1.txt", "tune3.txt"}).status, 0);

  std::string tune1_line;
  // Eight chunks of four characters make 32, and eight rounds make the 256 of a line.
  for (int i = 0; i < 8; ++i) tune1_line += "o2c o2d o2e o2f o2g o2a o2b n0  ";
  std::string tune2_line = "o3 c" + tune1_line.substr(4);
  std::string expected = tune1_line + "\r\n" + tune2_line + "\r\n";
  for (int i = 0; i < kChunks; ++i) expected += "o4c+";
  expected += "\r\n";
  for (int i = 0; i < kChunks; ++i) expected += "n0  ";
  expected += "\r\n";
  EXPECT_EQ(Output(), expected);
}

struct BadChunk {
  // Also used as the test's name, so it may contain only letters and digits.
  const char* what;
  int chunk;         // 1..64, the chunk replaced
  const char* text;  // what the source holds there
};

// AssembleTunes is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class AssembleTunesBadChunk : public AssembleTunes, public testing::WithParamInterface<BadChunk> {};

TEST_P(AssembleTunesBadChunk, NamesTheFileAndChunkAndWritesNothing) {
  WriteFourValidSources();
  std::vector<std::string> chunks = Chunks();
  chunks[GetParam().chunk - 1] = GetParam().text;
  // Replaces one of the four valid sources, so the bad chunk is the one reason for the tool to
  // fail.
  Write("tune3.txt", SourceText(chunks));

  RunResult result = Run(kFourTunes);

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("tune3.txt"), std::string::npos) << result.errors;
  // The blank after the number keeps "chunk 1 " from matching "chunk 12 ".
  EXPECT_NE(result.errors.find("chunk " + std::to_string(GetParam().chunk) + " "),
            std::string::npos)
      << result.errors;
  EXPECT_FALSE(dir_.Exists("OUT.BGM"));
}

// Chunks 1 and 64 cover both ends of a tune. The foreground command is tried in several spellings,
// since neither case nor a blank inside may hide it. The NotAscii text is four bytes long, so it
// is not its length that makes it wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssembleTunesBadChunk,
    testing::Values(BadChunk{"FiveCharacters", 7, "o3c+."}, BadChunk{"Comma", 1, "o3,c"},
                    BadChunk{"DoubleQuote", 64, "\"o3c"}, BadChunk{"OctaveUp", 12, ">c"},
                    BadChunk{"OctaveDown", 13, "o3<c"}, BadChunk{"Foreground", 20, "mfc"},
                    BadChunk{"ForegroundUpperCase", 21, "MFc"},
                    BadChunk{"ForegroundWithBlank", 22, "m fc"},
                    BadChunk{"ForegroundMixedCase", 23, "mFc"},
                    BadChunk{"NotAscii", 30, "o3\xc3\xa9"}, BadChunk{"Tab", 31, "o3\tc"}),
    [](const testing::TestParamInfo<BadChunk>& p) { return std::string(p.param.what); });

TEST_F(AssembleTunes, RejectsAnEmptyChunkBetweenBars) {
  WriteFourValidSources();
  std::string text = SourceText(Chunks(kChunks - 1));
  // Cuts off the closing bar and LF after chunk 63 and puts two bars there. The empty place
  // between them is chunk 64, and "o2c" comes after it as one more.
  Write("tune2.txt", text.substr(0, text.size() - 2) + "||o2c|\n");

  RunResult result = Run(kFourTunes);

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("tune2.txt"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("chunk 64 "), std::string::npos) << result.errors;
  EXPECT_FALSE(dir_.Exists("OUT.BGM"));
}

TEST_F(AssembleTunes, RejectsATuneOfOtherThan64ChunksAndKeepsTheOldFile) {
  struct Case {
    int chunks;
    const char* message;
  };
  // Too few chunks are reported by their total, too many by the first one beyond 64.
  for (Case c : {Case{63, "63 chunks"}, Case{65, "chunk 65 "}, Case{0, "0 chunks"}}) {
    SCOPED_TRACE(c.chunks);
    WriteFourValidSources();
    Write("tune4.txt", SourceText(Chunks(c.chunks)));
    // Written anew for each case, so the check at the end shows that this very run left the file
    // alone.
    Write("OUT.BGM", "old");

    RunResult result = Run(kFourTunes);

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("tune4.txt"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_EQ(Output(), "old");
  }
}

TEST_F(AssembleTunes, RejectsAMissingSourceOrAWrongNumberOfSources) {
  WriteFourValidSources();
  // Four names are given, so the count is right and the failure comes from tune9.txt, which was
  // not written.
  RunResult missing = Run({"tune1.txt", "tune2.txt", "tune3.txt", "tune9.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("tune9.txt"), std::string::npos) << missing.errors;
  EXPECT_EQ(Run({"tune1.txt", "tune2.txt", "tune3.txt"}).status, 1);
  // Covers both runs above, as neither may leave an output.
  EXPECT_FALSE(dir_.Exists("OUT.BGM"));
}

TEST_F(AssembleTunes, AnOutputThatCannotBeWrittenIsAnErrorAndLeavesTheOldFile) {
  WriteFourValidSources();
  Write("OUT.BGM", "old");
  // A folder with something in it where the working file would go: neither
  // writing nor removing it can succeed, even as root.
  fs::create_directories(dir_ / "OUT.BGM.part" / "inside");

  RunResult result = Run(kFourTunes);

  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.errors.find("cannot write"), std::string::npos) << result.errors;
  EXPECT_EQ(Output(), "old");
  // The obstacle must survive as well: cleaning up after the failure may not delete a folder with
  // its contents.
  EXPECT_TRUE(fs::is_directory(dir_ / "OUT.BGM.part" / "inside"));
}

}  // namespace
}  // namespace veld
