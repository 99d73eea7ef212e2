/*
 * Checks how LoadMusicChunks cuts the music file into a table indexed from 1 by tune and chunk.
 * Each non-empty line supplies one tune, cut into 64 chunks of four characters. The tests write a
 * file into a temporary directory, load it through a headless machine, and look at the shared
 * chunk table or at the error code.
 */
#include "data/music_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

class MusicFileTest : public testing::Test {
 protected:
  MusicFileTest() { machine.system.SetDirectory(dir_.Path()); }
  void WriteFile(const std::string& bytes) { dir_.Put(kMusicFileName, bytes); }
  int LoadError() {
    return test::ErrorOf([&] { LoadMusicChunks(machine.system, chunks); });
  }

  test::TempDir dir_{"bgm"};
  HeadlessHost host;
  Platform machine{host};
  MusicChunkTable chunks;
};

// 64 distinct chunks "c001" .. "c064".
std::string FullLine() {
  // Zero padding keeps each chunk four characters wide, so 7 gives c007 and the line comes to 64 *
  // 4 = 256 characters.
  std::string line;
  for (int j = 1; j <= kChunksPerTune; ++j) {
    std::string n = std::to_string(j);
    line += "c" + std::string(3 - n.size(), '0') + n;
  }
  return line;
}

TEST_F(MusicFileTest, LinesOf256CharactersFillEveryChunk) {
  std::string line = FullLine();
  // Only the last line is longer than 256 characters, by six.
  WriteFile(line + "\r\n" + line + "\r\n" + line + "\r\n" + line + "p8p8p8\r\n");
  LoadMusicChunks(machine.system, chunks);
  for (int t = 1; t <= kTunes; ++t) {
    for (int j = 1; j <= kChunksPerTune; ++j) {
      // The table counts from 1 but the string from 0: chunk 2 starts at offset 4.
      EXPECT_EQ(chunks[t][j], line.substr(4 * (j - 1), 4)) << t << "/" << j;
    }
  }
  EXPECT_EQ(chunks[4][64], "c064");  // the characters beyond 256 are not read
}

TEST_F(MusicFileTest, ShortLinesArePaddedWithBlanks) {
  // Ten characters make two full chunks and a third holding ij and two blanks; the chunks after it
  // are all blanks, not empty strings.
  WriteFile("abcdefghij\r\nabcd\r\nabc\r\nx\r\n");
  LoadMusicChunks(machine.system, chunks);
  EXPECT_EQ(chunks[1][1], "abcd");
  EXPECT_EQ(chunks[1][2], "efgh");
  EXPECT_EQ(chunks[1][3], "ij  ");
  for (int j = 4; j <= kChunksPerTune; ++j) EXPECT_EQ(chunks[1][j], "    ") << j;
  EXPECT_EQ(chunks[2][1], "abcd");
  EXPECT_EQ(chunks[2][2], "    ");
  EXPECT_EQ(chunks[3][1], "abc ");
  EXPECT_EQ(chunks[4][1], "x   ");
}

TEST_F(MusicFileTest, EmptyLinesAreSkippedAndLinesAfterTheFourthIgnored) {
  // Tune numbers follow the non-empty lines, so t2 is tune 2 although it stands on the fifth line.
  WriteFile("\r\n\r\nt1\r\n\r\nt2\r\nt3\r\n\r\nt4\r\nt5\r\n");
  LoadMusicChunks(machine.system, chunks);
  EXPECT_EQ(chunks[1][1], "t1  ");
  EXPECT_EQ(chunks[2][1], "t2  ");
  EXPECT_EQ(chunks[3][1], "t3  ");
  EXPECT_EQ(chunks[4][1], "t4  ");
}

TEST_F(MusicFileTest, MissingFileIsFileNotFound) { EXPECT_EQ(LoadError(), 53); }

TEST_F(MusicFileTest, FileOfFewerThanFourTunesIsEndOfFile) {
  // The last case has six lines but only three tunes, since empty lines do not count towards the
  // four.
  for (const char* bytes : {"", "t1\r\n", "t1\r\nt2\r\nt3\r\n", "t1\r\n\r\nt2\r\nt3\r\n\r\n\r\n"}) {
    WriteFile(bytes);
    EXPECT_EQ(LoadError(), 62) << bytes;
  }
  // Each failed load closed its channel, so the next one can open it.
  WriteFile("t1\r\nt2\r\nt3\r\nt4\r\n");
  // ErrorOf gives 0 when the load finishes without an error.
  EXPECT_EQ(LoadError(), 0);
}

}  // namespace
}  // namespace veld
