// The shipped sprite file, the pictures it is built from, and the tool that
// assembles it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/sprite_file.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// The shape the game reads and the assembler writes (game/core/sprite_file.h).
constexpr int kImages = kSprites;
constexpr int kColumns = kSpriteColumns;
constexpr int kRows = kSpriteRows;

// Both paths come from build-time macros. The pictures are read from the source tree, while the
// tool is run from a `tools` directory that stands beside the game directory.
const fs::path kSources = fs::path(VELD_SOURCE_DIR) / "assets" / "sprites";
const fs::path kAssembler = fs::path(VELD_GAME_DIR) / ".." / "tools" / "veld-assemble";

// Binary mode keeps CR LF as two bytes, which the byte-for-byte comparisons rely on. A path that
// cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a tool started on the next line sees the bytes. An existing file is truncated first.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a file cut at CR LF; the text after the last CR LF is kept as
// a last line when it is not empty.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The search resumes two bytes past each match, so "A\r\nB\r\n" gives "A" and "B", and so does
  // "A\r\nB" through the tail after the loop. A lone LF is no cut and stays inside its line.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// One image as 144 digits, top row first, '.' as '0'.
using Digits = std::string;

// Maps image number to source path. Directory order is unspecified, so the map is also what puts
// the images in number order.
std::map<int, fs::path> SourceFiles() {
  std::map<int, fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSources)) {
    std::string name = entry.path().filename().string();
    // This test has to come before the number is parsed: std::stoi throws on a name that does not
    // start with a number.
    if (entry.path().extension() != ".txt") continue;
    // "057-shooter-fire-3.txt" gives "057", which parses as 57.
    int number = std::stoi(name.substr(0, 3));
    // On a repeated number emplace keeps the first path and returns false; the failure is recorded
    // and the scan goes on.
    EXPECT_TRUE(files.emplace(number, entry.path()).second) << "image " << number << " twice";
  }
  return files;
}

// Reads a source without the assembler, so the shipped file is checked against a second reading of
// the pictures. A row "..7......" becomes "007000000", and the rows are joined top to bottom with
// nothing between them.
Digits PictureOf(const fs::path& source) {
  std::ifstream in(source);
  std::string line, digits;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    for (char c : line) digits += c == '.' ? '0' : c;
  }
  return digits;
}

// Image n ends up at index n - 1, because the file has no numbers of its own and the line order
// alone tells the images apart.
std::vector<Digits> ShippedImages() {
  std::vector<std::string> lines = CrLfLines(ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.DAT"));
  return {lines.begin(), lines.end()};
}

// Row and column count from 0 at the top left. With 9 columns, row 2 and column 3 read digit 2 * 9
// + 3 = 21. '7' gives 7 and 'E' gives 14; only upper-case letters fit the arithmetic.
int Cell(const Digits& image, int row, int column) {
  char c = image[row * kColumns + column];
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The painted bounding box of an image, in cells.
struct Box {
  int width = 0, height = 0;
};

Box PaintedBox(const Digits& image) {
  // The bounds start inside out, so the first painted cell sets all four of them, and a bottom
  // still at -1 afterwards means that nothing was painted.
  int top = kRows, bottom = -1, left = kColumns, right = -1;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (Cell(image, row, column) == 0) continue;
      top = std::min(top, row), bottom = std::max(bottom, row);
      left = std::min(left, column), right = std::max(right, column);
    }
  }
  if (bottom < 0) return {};
  // Both edges are inclusive, hence the + 1: paint in rows 12 to 15 is 4 high.
  return {right - left + 1, bottom - top + 1};
}

int PaintedCells(const Digits& image) {
  return static_cast<int>(
      std::count_if(image.begin(), image.end(), [](char c) { return c != '0'; }));
}

class ShippedSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    images_ = ShippedImages();
    // A fatal failure in SetUp keeps the test body from running, so the tests can pass 1..kImages
    // to Image, which does no range check.
    ASSERT_EQ(images_.size(), static_cast<size_t>(kImages));
  }
  const Digits& Image(int number) const { return images_[number - 1]; }
  std::vector<Digits> images_;
};

TEST_F(ShippedSprites, EveryLineIs144UpperCaseDigitsEndedByCrLf) {
  std::string bytes = ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.DAT");
  // CrLfLines accepts a last line without its CR LF, so the line count alone would not notice a
  // missing one.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (int n = 1; n <= kImages; ++n) {
    ASSERT_EQ(Image(n).size(), static_cast<size_t>(kSpriteDigits)) << "image " << n;
    EXPECT_EQ(Image(n).find_first_not_of("0123456789ABCDEF"), std::string::npos) << "image " << n;
  }
}

TEST_F(ShippedSprites, EachImageIsBuiltFromItsOwnSource) {
  std::map<int, fs::path> sources = SourceFiles();
  // The map's keys are distinct, so this count together with the range checks below proves that
  // each number from 1 to kImages has a source. The range checks are fatal because the number is
  // used as an index right after them.
  ASSERT_EQ(sources.size(), static_cast<size_t>(kImages));
  for (const auto& [number, path] : sources) {
    ASSERT_GE(number, 1);
    ASSERT_LE(number, kImages);
    EXPECT_EQ(Image(number), PictureOf(path)) << path << " differs from the shipped image";
  }
}

TEST_F(ShippedSprites, EveryImagePaintsSomethingAndAvoidsTheWallColour) {
  for (int n = 1; n <= kImages; ++n) {
    EXPECT_GT(PaintedCells(Image(n)), 0) << "image " << n << " is blank";
    // 'D' is the digit for 13, by the same arithmetic as in Cell.
    EXPECT_EQ(Image(n).find('D'), std::string::npos) << "image " << n << " uses colour 13";
  }
}

// Types 3, 4 and 5 draw base + facing + frame; every frame of a facing must
// differ from the others, and the four facings must differ from each other.
TEST_F(ShippedSprites, WalkingFramesStepAndFacingsDiffer) {
  // Each base owns 16 images in a row, four per facing: base 31, facing 8, frame 2 is image 41.
  for (int base : {1, 31, 101}) {
    std::set<Digits> all;
    for (int facing = 0; facing < 16; facing += 4) {
      std::set<Digits> frames;
      for (int frame = 0; frame < 4; ++frame) frames.insert(Image(base + facing + frame));
      // A set drops equal pictures, so a size of 4 means that no two frames of this facing are
      // alike. The set of 16 below does the same across the facings.
      EXPECT_EQ(frames.size(), 4u) << "facing " << facing << " of base " << base;
      all.insert(frames.begin(), frames.end());
    }
    EXPECT_EQ(all.size(), 16u) << "a frame repeats between facings of base " << base;
  }
  // These four frames have no facings, so they are compared only with each other.
  std::set<Digits> biter = {Image(73), Image(74), Image(75), Image(76)};
  EXPECT_EQ(biter.size(), 4u);
}

// Dying frames sink towards the floor and end on a corpse that lies flat.
TEST_F(ShippedSprites, DyingFramesCollapseOntoAFlatCorpse) {
  for (int first : {21, 51, 81, 129}) {
    // Three comparisons cover the four frames: for 21 they are 21-22, 22-23 and 23-24. Equal
    // heights pass, so a step may change the picture without lowering it.
    for (int n = first; n < first + 3; ++n) {
      EXPECT_GE(PaintedBox(Image(n)).height, PaintedBox(Image(n + 1)).height) << "image " << n + 1;
    }
    Box corpse = PaintedBox(Image(first + 3));
    EXPECT_GT(corpse.width, corpse.height) << "corpse " << first + 3;
    // Integer division makes this strict: with a first frame 15 high the limit is 7, and the
    // corpse may be at most 6 high.
    EXPECT_LT(corpse.height, PaintedBox(Image(first)).height / 2) << "corpse " << first + 3;
  }
}

TEST_F(ShippedSprites, VanishingFramesDissolveStepByStep) {
  // Unlike the dying frames, each step here must lose at least one painted cell; an equal count
  // fails.
  for (int n = 121; n < 124; ++n) {
    EXPECT_GT(PaintedCells(Image(n)), PaintedCells(Image(n + 1))) << "image " << n + 1;
  }
}

// Shots, impacts and blasts glow: each holds near white, yellow or bright green.
TEST_F(ShippedSprites, ShotsAndBlastsAreBright) {
  for (int n : {91, 92, 93, 94, 95, 96, 97, 98, 99, 133, 134}) {
    EXPECT_NE(Image(n).find_first_of("7EF"), std::string::npos) << "image " << n;
  }
}

// The game's own reader: row 0 of its table is the bottom row of a picture.
// Whatever stands or lies on the floor must reach that row, or it would hang
// in the air.
TEST_F(ShippedSprites, TheGameReadsThemRightSideUpAndGroundedThingsTouchTheFloor) {
  HeadlessHost host(0);
  Platform platform(host);
  // System looks file names up in this directory, which is "." until set, so it has to be set
  // before the load.
  platform.system.SetDirectory(VELD_GAME_DIR);
  Game game(platform);
  game.LoadSpriteFile();
  for (int n = 1; n <= kImages; ++n) {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        // The table is indexed by image, column, row, with rows counted from the floor, so its row
        // 0 is compared with picture row 15. The check is fatal, so a flipped or shifted table
        // reports one cell and not thousands.
        ASSERT_EQ(game.SpriteTable[n][column][row], Cell(Image(n), kRows - 1 - row, column))
            << "image " << n << " row " << row << " column " << column;
      }
    }
  }
  // 24, 54 and 84 and 132 are the last frames of the dying sequences tested above. The loop below
  // adds the walking images 1..16 and 31..46; those from base 101 are not held to the floor.
  std::vector<int> grounded = {24, 29, 30, 54, 59, 60, 73, 74,  75, 76,
                               84, 85, 86, 87, 88, 89, 90, 132, 135};
  for (int base : {1, 31}) {
    for (int n = base; n < base + 16; ++n) grounded.push_back(n);
  }
  for (int n : grounded) {
    bool touches = false;
    for (int column = 0; column < kColumns; ++column)
      touches |= game.SpriteTable[n][column][0] != 0;
    EXPECT_TRUE(touches) << "image " << n << " does not reach the floor";
  }
}

// --- the assembler -------------------------------------------------------

struct ToolRun {
  int status;
  std::string output;
};

// Runs the tool through the shell as `veld-assemble sprites OUT SOURCE...`. The log goes beside
// the output and not into the source folder, since every entry found there is passed as a source,
// whatever its extension.
ToolRun Assemble(const fs::path& out, const fs::path& sourceDir) {
  fs::path log = out.parent_path() / "log.txt";
  std::string command = kAssembler.string() + " sprites " + out.string();
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(sourceDir)) sources.push_back(entry.path());
  // Directory order is unspecified; sorting fixes the argument order, so "057-again.txt" comes
  // before "057-shooter-fire-3.txt" on each run.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) command += " " + source.string();
  // The order matters: stdout goes to the log first, then stderr follows it there, so error
  // messages are captured too.
  command += " >" + log.string() + " 2>&1";
  int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked before a test
  // can compare it with 0 or 1. -1 means that there was no normal exit.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(log)};
}

class SpriteAssembler : public ::testing::Test {
 protected:
  void SetUp() override { FreshSources(); }
  // An empty work folder holding a copy of the shipped sources in src/.
  void FreshSources() {
    // The paths are collected before anything is removed, because deleting entries during a
    // directory iteration leaves it unspecified what the iterator still visits.
    const std::vector<fs::path> old(fs::directory_iterator(dir_.Path()), fs::directory_iterator());
    for (const fs::path& path : old) fs::remove_all(path);
    fs::create_directory(dir_ / "src");
    for (const auto& [number, path] : SourceFiles()) {
      fs::copy_file(path, dir_ / "src" / path.filename());
    }
  }
  fs::path Source(const std::string& name) const { return dir_ / "src" / name; }
  test::TempDir dir_{"sprites"};
};

TEST_F(SpriteAssembler, BuildsTheShippedFileFromTheShippedSources) {
  ToolRun run = Assemble(dir_ / "OUT.DAT", dir_ / "src");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadBytes(dir_ / "OUT.DAT"), ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.DAT"));
}

TEST_F(SpriteAssembler, AcceptsCrLfSourcesAndCommentLines) {
  fs::path source = Source("002-circler-front-walk-2.txt");
  std::string text = ReadBytes(source), crlf;
  // Only this one source is converted, so the run also covers a mix of line endings.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteBytes(source, crlf + "\r\n# a note after the picture\r\n");
  ToolRun run = Assemble(dir_ / "OUT.DAT", dir_ / "src");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadBytes(dir_ / "OUT.DAT"), ReadBytes(fs::path(VELD_GAME_DIR) / "VELDRAKE.DAT"));
}

// Replaces line `line` (1 = the header) of a source.
void ReplaceLine(const fs::path& source, int line, const std::string& text) {
  // The new text may itself hold a line break, which turns one line into two and shifts the rest
  // down. A number that matches no line, such as 0, leaves the lines as they were.
  std::ifstream in(source);
  std::string result, current;
  for (int n = 1; std::getline(in, current); ++n) result += (n == line ? text : current) + "\n";
  // Closed before the same path is opened for writing.
  in.close();
  WriteBytes(source, result);
}

struct BadSource {
  const char* what;
  int line;              // the line replaced, 0 for none
  const char* text;      // its new text
  const char* expected;  // part of the message, after the file name
};

TEST_F(SpriteAssembler, RejectsABadPictureNamingFileAndLine) {
  const BadSource cases[] = {
      {"short row", 5, "........", ":5: a picture row must be 9 characters, not 8"},
      {"long row", 17, "..........", ":17: a picture row must be 9 characters, not 10"},
      {"zero for transparent", 9, "....0....", ":9: '0' is not '.', 1-9 or A-F"},
      {"lower-case digit", 9, "....a....", ":9: 'a' is not '.', 1-9 or A-F"},
      {"trailing blank", 9, "........ ", ":9: ' ' is not '.', 1-9 or A-F"},
      {"seventeen rows", 17, ".........\n.........", ":18: more than 16 picture rows"},
      {"fifteen rows", 17, "# row removed", ":17: only 15 picture rows, 16 needed"},
      {"header of another image", 1, "# 058 shooter fire 4",
       ":1: the first line must be the header"},
      {"no header", 1, ".........", ":1: the first line must be the header"},
  };
  for (const BadSource& bad : cases) {
    SCOPED_TRACE(bad.what);
    fs::path source = Source("057-shooter-fire-3.txt");
    std::string original = ReadBytes(source);
    ReplaceLine(source, bad.line, bad.text);
    WriteBytes(dir_ / "OUT.DAT", "kept");
    ToolRun run = Assemble(dir_ / "OUT.DAT", dir_ / "src");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(source.string() + bad.expected), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(dir_ / "OUT.DAT"), "kept") << "the old output must stay untouched";
    // The cases share one work folder, so the source is put back before the next one damages it.
    WriteBytes(source, original);
  }
}

TEST_F(SpriteAssembler, RejectsAMissingOrRepeatedOrStrayImage) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures; `past_last` is static so that
    // the lambdas can name it all the same.
    void (*change)(const fs::path& src);
    std::string expected;
  };
  // One past the last image, as its file would be named.
  static const std::string past_last = std::to_string(kImages + 1);
  const std::string range = " is outside 1.." + std::to_string(kImages);
  const Case cases[] = {
      {"missing image", [](const fs::path& src) { fs::remove(src / "057-shooter-fire-3.txt"); },
       "sprites: no source for image 57"},
      {"repeated image",
       [](const fs::path& src) {
         fs::copy_file(src / "057-shooter-fire-3.txt", src / "057-again.txt");
       },
       "image 57 is also given by"},
      {"number past the last",
       [](const fs::path& src) {
         fs::copy_file(src / "057-shooter-fire-3.txt", src / (past_last + "-extra.txt"));
       },
       past_last + "-extra.txt: image number " + past_last + range},
      {"number zero",
       [](const fs::path& src) {
         fs::copy_file(src / "057-shooter-fire-3.txt", src / "000-extra.txt");
       },
       "000-extra.txt: image number 0" + range},
      {"name without a number",
       [](const fs::path& src) {
         fs::copy_file(src / "057-shooter-fire-3.txt", src / "extra.txt");
       },
       "extra.txt: the file name must start with the image number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the last case's change and also removes any OUT.DAT, so the check at the end of the
    // loop speaks of this run alone.
    FreshSources();
    c.change(dir_ / "src");
    ToolRun run = Assemble(dir_ / "OUT.DAT", dir_ / "src");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    EXPECT_FALSE(dir_.Exists("OUT.DAT"));
  }
}

TEST_F(SpriteAssembler, RejectsAnEmptySource) {
  fs::path source = Source("057-shooter-fire-3.txt");
  WriteBytes(source, "");
  ToolRun run = Assemble(dir_ / "OUT.DAT", dir_ / "src");
  EXPECT_EQ(run.status, 1);
  // An empty file has no line to point at, so the message follows the file name directly, without
  // a line number.
  EXPECT_NE(run.output.find(source.string() + ": is empty"), std::string::npos) << run.output;
  EXPECT_FALSE(dir_.Exists("OUT.DAT"));
}

}  // namespace
}  // namespace veld
