/*
 * Checks the two forms in which a host hands out a screen: the text layer as UTF-8 lines and the
 * picture as a PNG file. The text tests print at 1-based rows and columns and compare whole lines,
 * with and without trimming. The picture tests save a pixel buffer or a composed screen, read the
 * file back through ReadPng, and also look at what a failed save leaves in the directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/common/png.h"
#include "platform/host/common/text_output.h"
#include "platform/screen.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "tests/whole/picture.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// --- The text layer as lines ------------------------------------------------

class TextLayer : public ::testing::Test {
 protected:
  void Print(int row, int column, const char* utf8) {
    screen.LocateText(row, column);
    screen.PrintText(Sjis(utf8), false);
  }
  Screen screen;
};

TEST_F(TextLayer, EachCellIsItsCharacterAndWideOnesCountOnce) {
  Print(1, 1, "ABC");
  // A wide character fills two cells but adds one character to the line, so the expected row is 78
  // blanks and one character, not 80 characters.
  Print(2, 79, "Ｖ");   // a full-width character in the last two cells
  Print(3, 1, "ｱｲ ｳ");  // half-width katakana, one cell each
  Print(4, 5, "お ん");
  std::vector<std::string> lines = TextLayerLines(screen);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "ABC" + std::string(77, ' '));
  EXPECT_EQ(lines[1], std::string(78, ' ') + "Ｖ");
  EXPECT_EQ(lines[2], "ｱｲ ｳ" + std::string(76, ' '));
  // Column 5 leaves four blanks in front; the text then takes 2 + 1 + 2 cells, and 80 - 9 gives
  // the 71 blanks behind it.
  EXPECT_EQ(lines[3], "    お ん" + std::string(71, ' '));
  EXPECT_EQ(lines[24], std::string(80, ' '));
}

TEST_F(TextLayer, OutputKeepsOnlyRowsWithTextTrimmed) {
  Print(3, 10, "Hit [E]");
  Print(7, 1, "おつかれさまでした");
  Print(9, 1, "      ");  // spaces alone show nothing
  // Blank rows vanish without leaving an empty entry, and trimming touches the right side alone:
  // the nine blanks before column 10 stay.
  EXPECT_EQ(TextLayerOutput(screen),
            (std::vector<std::string>{std::string(9, ' ') + "Hit [E]", "おつかれさまでした"}));
}

TEST_F(TextLayer, BlankScreenHasNoOutput) { EXPECT_TRUE(TextLayerOutput(screen).empty()); }

// --- PNG pictures ---------------------------------------------------------------

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Red follows x, green follows y and blue mixes both, so swapped channels or axes show up as
    // wrong pixels.
    for (int y = 0; y < Screen::kHeight; ++y)
      for (int x = 0; x < Screen::kWidth; ++x)
        rgba[y * Screen::kWidth + x] =
            0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
  }

  test::TempDir dir{"png"};
  std::vector<uint32_t> rgba = std::vector<uint32_t>(Screen::kPageSize);
};

TEST_F(PngFile, HoldsEveryPixelAsRgb) {
  fs::path path = dir / "shot.png";
  ASSERT_TRUE(SaveRgbaPng(rgba.data(), path));
  testing::Picture p = testing::ReadPng(path);
  ASSERT_EQ(p.width, 640u);
  ASSERT_EQ(p.height, 400u);
  for (int y = 0; y < Screen::kHeight; ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      ASSERT_EQ(0xFF000000u | p.Rgb(x, y), rgba[y * Screen::kWidth + x]) << x << "," << y;
  EXPECT_EQ(fs::directory_iterator(dir.Path())->path(), path)
      << "no working file is left beside it";
}

TEST_F(PngFile, ReplacesAnOlderPicture) {
  fs::path path = dir / "shot.png";
  ASSERT_TRUE(SaveRgbaPng(rgba.data(), path));
  rgba.assign(rgba.size(), 0xFFFF0000u);
  ASSERT_TRUE(SaveRgbaPng(rgba.data(), path));
  testing::Picture p = testing::ReadPng(path);
  // An unreadable file gives an empty picture, and Rgb does not check its index, so stop here
  // first.
  ASSERT_FALSE(p.rgb.empty());
  EXPECT_EQ(p.Rgb(0, 0), 0xFF0000u);
}

TEST_F(PngFile, FailureLeavesNoFile) {
  EXPECT_FALSE(SaveRgbaPng(rgba.data(), dir / "missing" / "shot.png"));
  EXPECT_TRUE(fs::is_empty(dir.Path()));
  // A directory in the way of the name: written, but cannot be renamed.
  fs::create_directory(dir / "taken.png");
  // The entry inside keeps the directory from being empty, so a rename cannot replace it; the
  // working file must then be removed again.
  fs::create_directory(dir / "taken.png" / "inside");
  EXPECT_FALSE(SaveRgbaPng(rgba.data(), dir / "taken.png"));
  EXPECT_FALSE(dir.Exists("taken.png.part"));
}

TEST_F(PngFile, ScreenPictureIsTheComposedDisplay) {
  Screen screen;
  screen.SetPalette(0, 0x0F0);  // colour 0 red at full
  fs::path path = dir / "screen.png";
  ASSERT_TRUE(SaveScreenPng(screen, path));
  testing::Picture p = testing::ReadPng(path);
  ASSERT_EQ(p.width, 640u);
  EXPECT_EQ(p.Rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(p.Rgb(639, 399), 0xFF0000u);
}

}  // namespace
}  // namespace veld
