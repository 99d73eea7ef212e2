// Decoding sprite lines: 144 digits, top row first, anything else transparent.
#include <gtest/gtest.h>

#include <string>

#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// The colour the decoder must give cell (column, row) of `line`.
int ExpectedCell(const std::string& line, int column, int row) {
  size_t k = static_cast<size_t>((15 - row) * 9 + column);  // 0-based position
  if (k >= line.size()) return 0;
  char c = line[k];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

std::string Cycling(size_t length) {
  std::string line;
  for (size_t k = 0; k < length; ++k) line += "0123456789ABCDEFabcdef"[k % 22];
  return line;
}

TEST(SpriteLine, DecodesPositionsIntoColumnsAndRowsWithTheBottomRowLast) {
  struct Case {
    const char* name;
    std::string line;
  } cases[] = {
      {"144 digits of both cases", Cycling(144)},
      {"150 characters use the first 144", Cycling(144) + "FFFFFF"},
      {"empty", ""},
      {"malformed characters", "G z-" + std::string(140, '7')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRig rig;
    Game& g = *rig.game;
    g.DecodeSpriteLine(7, c.line);
    for (int row = 0; row < kSpriteRows; ++row)
      for (int column = 0; column < kSpriteColumns; ++column)
        ASSERT_EQ(g.SpriteTable[7][column][row], ExpectedCell(c.line, column, row))
            << "column " << column << " row " << row;
    // Nothing spills into the neighbouring images.
    EXPECT_EQ(g.SpriteTable[8], SpriteImage{});
    EXPECT_EQ(g.SpriteTable[6], SpriteImage{});
  }
}

TEST(SpriteLine, HundredCharactersLeaveRowFourFromColumnOneAndBelowTransparent) {
  GameRig rig;
  Game& g = *rig.game;
  g.DecodeSpriteLine(1, std::string(100, '5'));
  EXPECT_EQ(g.SpriteTable[1][0][4], 5);
  for (int column = 1; column < kSpriteColumns; ++column) EXPECT_EQ(g.SpriteTable[1][column][4], 0);
  for (int row = 0; row <= 3; ++row)
    for (int column = 0; column < kSpriteColumns; ++column)
      EXPECT_EQ(g.SpriteTable[1][column][row], 0);
  EXPECT_EQ(g.SpriteTable[1][8][5], 5);
}

TEST(SpriteLine, FFollowedByZerosPaintsOnlyTheTopLeftCell) {
  GameRig rig;
  Game& g = *rig.game;
  g.DecodeSpriteLine(kSprites, "F" + std::string(kSpriteDigits - 1, '0'));
  SpriteImage expected{};
  expected[0][15] = 15;
  EXPECT_EQ(g.SpriteTable[kSprites], expected);
}

// Through the file: a bad character reads transparent, empty lines are no
// images, and the line of the last image is the last one read.
TEST(SpriteFile, ReadsOneLineAnImageAndMalformedCharactersAsTransparent) {
  GameRig rig;
  std::string text = "\r\n";  // skipped by the field reader
  for (int n = 1; n <= kSprites; ++n)
    text += std::string(kSpriteDigits, n == 2 ? 'x' : 'a') + "\r\n";
  text += std::string(kSpriteDigits, '3') + "\r\n";  // a line more is ignored
  rig.dir.Put("VELDRAKE.DAT", text);
  rig.game->LoadSpriteFile();
  const Game& g = *rig.game;
  EXPECT_EQ(g.SpriteTable[1][4][9], 10);
  EXPECT_EQ(g.SpriteTable[2], SpriteImage{});
  EXPECT_EQ(g.SpriteTable[kSprites][8][0], 10);
}

}  // namespace
}  // namespace veld
