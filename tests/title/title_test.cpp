/*
 * Checks the title program in two ways. Most tests run it through the shell on a headless host:
 * keys and actions are queued at set times, the shell runs to an end or a time limit, and then the
 * text layer, pages, palette, started programs and settings file are inspected. The frame tests
 * skip the shell and call the title's drawing directly, so the number of frames is exact and
 * single pixels can be compared. There the expected picture comes partly from literal numbers and
 * partly from the geometry that panel.h computes.
 */
#include "title/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "tests/support/temp_dir.h"
#include "title/panel.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

// Stands in for the game: it only has to be found and end at once.
class FakeGame : public Program {
 public:
  // Holds a reference only, so the platform has to outlive the program.
  explicit FakeGame(Platform& platform) : platform_(platform) {}
  void Run() override { platform_.system.EndProgram(); }

 private:
  Platform& platform_;
};

std::unique_ptr<Program> MakeFakeGame(Platform& platform) {
  return std::make_unique<FakeGame>(platform);
}

const ProgramEntry kPrograms[] = {
    {"VELDOPEN", &MakeTitleProgram},
    {"VELDRAKE", &MakeFakeGame},
};

// Keeps the start order, so a test can tell a title that stayed from one that handed over. The
// names are copied into strings because a string_view does not own its characters.
class StartedPrograms : public ShellObserver {
 public:
  void ProgramStarted(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

// The text of one row as Shift-JIS bytes, one byte per half-width cell.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  // A full-width character takes two cells but adds its two bytes once, at the cell with part 1,
  // high byte first: code 0x82A8 gives 0x82, then 0xA8. Cells with another part value add nothing,
  // which keeps byte offsets in step with cell columns.
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const TextCell& cell = screen.Cell(row, column);
    if (cell.part == 0) text += static_cast<char>(cell.code);
    if (cell.part == 1) {
      text += static_cast<char>(cell.code >> 8);
      text += static_cast<char>(cell.code & 0xFF);
    }
  }
  return text;
}

std::string Blank() { return std::string(Screen::kColumns, ' '); }

// Columns count from 1, as on the screen. The text replaces as many blanks as it has bytes, so the
// row keeps its length as long as the text fits: 18 bytes at column 32 fill offsets 31 to 48.
std::string RowWith(int column, const std::string& sjis) {
  std::string row = Blank();
  row.replace(static_cast<size_t>(column - 1), sjis.size(), sjis);
  return row;
}

bool PageBlank(const Screen& screen, int page) {
  const uint8_t* data = screen.PageData(page);
  return std::all_of(data, data + Screen::kPageSize, [](uint8_t p) { return p == 0; });
}

struct TitleText {
  int row, column, colour;
  const char* utf8;
};

// Each row may appear once only, because the lookup in ExpectTitleTexts keeps a single entry per
// row. Rows not listed here are expected to be blank.
const TitleText kTitleTexts[] = {
    {6, 32, 7, "-3D Shooting Game-"},
    {8, 28, 7, "【 ＶＥＬＤＲＡＫＥ 】"},
    {10, 29, 7, " QUILLMAR Slate Edition."},
    {15, 38, 7, "Ver.1.0"},
    {18, 34, 7, "Hit [E] to END"},
    {19, 31, 7, "Hit [SPACE] to START"},
    {24, 27, 1, kCreditLine},
};

void ExpectTitleTexts(const Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    const TitleText* text = nullptr;
    for (const TitleText& t : kTitleTexts)
      if (t.row == row) text = &t;
    if (!text) {
      EXPECT_EQ(RowText(screen, row), Blank()) << "row " << row;
      continue;
    }
    std::string sjis = Sjis(text->utf8);
    EXPECT_EQ(RowText(screen, row), RowWith(text->column, sjis)) << "row " << row;
    // One byte stands for one cell, so the byte index also serves as the column offset, and both
    // halves of a full-width character have their colour checked.
    for (size_t i = 0; i < sjis.size(); ++i)
      EXPECT_EQ(screen.Cell(row, text->column + static_cast<int>(i)).colour, text->colour)
          << "row " << row;
  }
}

// A fresh machine whose game directory is a temporary folder of this test.
class TitleRun : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the temporary folder already exists when its
  // path is handed over.
  TitleRun() { platform_.system.SetDirectory(dir_.Path()); }

  // Keys, actions and the settings file have to be in place before this call, since it returns
  // only when the run is over. A program still running at the limit gives How::TimeLimit instead
  // of How::Ended.
  ShellResult Run(double time_limit) {
    host_.SetTimeLimit(time_limit);
    return RunShell(platform_, kPrograms, "VELDOPEN", &started_);
  }
  fs::path Config() const { return dir_ / kConfigName; }
  void WriteConfigFile(const std::string& bytes) { dir_.Put(kConfigName, bytes); }
  std::string ConfigBytes() const { return dir_.Get(kConfigName); }
  const Screen& screen() const { return platform_.screen; }

  // The order matters: platform_ is built from host_, so the host must be constructed first and
  // destroyed last.
  HeadlessHost host_;
  Platform platform_{host_};
  StartedPrograms started_;
  test::TempDir dir_{"title"};

 private:
  static constexpr const char* kConfigName = "VELDRAKE.CFG";
};

// --- Start-up and the texts --------------------------------------------------

struct RunCase {
  const char* name;
  double time_limit;
  const char* keys;  // pressed at 0.5 s; none of them ends the title
};

class TitleTexts : public TitleRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(TitleTexts, StayInPlaceWhileThePanelsSpin) {
  // An empty string means that no keys are queued.
  if (*GetParam().keys) host_.AddKeys(0.5, GetParam().keys);
  ShellResult result = Run(GetParam().time_limit);
  EXPECT_EQ(result.how, ShellResult::How::TimeLimit);
  EXPECT_EQ(started_.names, std::vector<std::string>{"VELDOPEN"});
  ExpectTitleTexts(screen());
  EXPECT_EQ(screen().ColourMode(), 3);
  // From entry 1 on, each value is 0x222 above the one before: 0x322, 0x544 and so on to 0xFEE.
  // Entries 8 to 15 must still hold the defaults.
  const int grey_ramp[8] = {0x000, 0x322, 0x544, 0x766, 0x988, 0xBAA, 0xDCC, 0xFEE};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(screen().PaletteValue(i), i < 8 ? grey_ramp[i] : kDefaultPalette[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Runs, TitleTexts,
                         ::testing::Values(RunCase{"AfterStartUp", 0.01, ""},
                                           RunCase{"AfterTwoSeconds", 2.0, ""},
                                           RunCase{"OtherKeysIgnored", 2.0, "xSq1\r\x1b"}),
                         [](const auto& test) { return std::string(test.param.name); });

// --- "E": the farewell -------------------------------------------------------

class Farewell : public TitleRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(Farewell, ClearsBothPagesAndLeavesTheLineOnRowOne) {
  // Looks at the pages just before the key arrives, so that blank pages afterwards prove a
  // clearing and not a title that never drew. The optional stays empty if the action never ran.
  std::optional<bool> drawn_before;
  host_.AddAction(
      0.9, [&](Platform& p) { drawn_before = !PageBlank(p.screen, 0) && !PageBlank(p.screen, 1); });
  host_.AddKeys(1.0, GetParam());
  ShellResult result = Run(5.0);

  EXPECT_EQ(result.how, ShellResult::How::Ended);
  ASSERT_TRUE(drawn_before.has_value());
  EXPECT_TRUE(*drawn_before);
  EXPECT_TRUE(PageBlank(screen(), 0));
  EXPECT_TRUE(PageBlank(screen(), 1));
  EXPECT_EQ(RowText(screen(), 1), RowWith(1, Sjis("おつかれさまでした...。")));
  for (int row = 2; row <= Screen::kRows; ++row) EXPECT_EQ(RowText(screen(), row), Blank()) << row;
  // The text colour is still the credit line's.
  EXPECT_EQ(screen().Cell(1, 1).colour, 1);
  EXPECT_EQ(screen().CursorRow(), 2);
  EXPECT_EQ(started_.names, std::vector<std::string>{"VELDOPEN"});
  // The folder starts without a settings file, and leaving by this key must not create one.
  EXPECT_FALSE(fs::exists(Config()));
}

INSTANTIATE_TEST_SUITE_P(Keys, Farewell, ::testing::Values("E", "e"));

// --- SPACE: hand-over to the game ----------------------------------------------

struct HandOverCase {
  const char* name;
  const char* before;
  const char* after;
};

class HandOver : public TitleRun, public ::testing::WithParamInterface<HandOverCase> {};

// Only the fourth number changes, to 2; the first three are carried over. In the loose case, "13,0
// 4", a blank line and " 0" are read as 13, 0, 4, 0, then written back one per line, and the
// trailing "extra" is dropped.
TEST_P(HandOver, RewritesTheFileWithLaunchFlagTwoAndStartsTheGame) {
  WriteConfigFile(GetParam().before);
  host_.AddKeys(0.5, " ");
  ShellResult result = Run(5.0);
  EXPECT_EQ(result.how, ShellResult::How::Ended);
  EXPECT_EQ(started_.names, (std::vector<std::string>{"VELDOPEN", "VELDRAKE"}));
  EXPECT_EQ(ConfigBytes(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandOver,
    ::testing::Values(
        HandOverCase{"Shipped", "13\r\n0\r\n4\r\n0\r\n", "13\r\n0\r\n4\r\n2\r\n"},
        HandOverCase{"OtherSettings", "1\r\n1\r\n18\r\n1\r\n", "1\r\n1\r\n18\r\n2\r\n"},
        HandOverCase{"NegativeSpeed", "13\r\n0\r\n-2\r\n0\r\n", "13\r\n0\r\n-2\r\n2\r\n"},
        HandOverCase{"LooseLayoutAndTrailer", "13,0 4\r\n\r\n 0\r\nextra\r\n",
                     "13\r\n0\r\n4\r\n2\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

struct BadFileCase {
  const char* name;
  // No value and an empty string are different cases: the first leaves the folder without a file
  // and expects error 53, the second writes a file of no bytes and expects error 62.
  std::optional<std::string> content;  // none: no file
  int code;
  const char* message;
};

class BadConfig : public TitleRun, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadConfig, StopsWithTheFileErrorAndLeavesTheFileAsItWas) {
  const BadFileCase& c = GetParam();
  if (c.content) WriteConfigFile(*c.content);
  host_.AddKeys(0.5, " ");
  ShellResult result = Run(5.0);

  EXPECT_EQ(result.how, ShellResult::How::Fatal);
  EXPECT_EQ(result.error.code, c.code);
  std::string message = Sjis(c.message);
  EXPECT_EQ(result.error.message, message);
  // The message may stand on whichever row the shell put it, so every row is searched for its
  // Shift-JIS bytes.
  bool shown = false;
  for (int row = 1; row <= Screen::kRows; ++row)
    shown = shown || RowText(screen(), row).find(message) != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(started_.names, std::vector<std::string>{"VELDOPEN"});
  EXPECT_EQ(fs::exists(Config()), c.content.has_value());
  if (c.content) {
    EXPECT_EQ(ConfigBytes(), *c.content);
  }
  // Nothing but the file itself is ever left in the folder.
  for (const auto& entry : fs::directory_iterator(dir_.Path())) EXPECT_EQ(entry.path(), Config());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadConfig,
    ::testing::Values(BadFileCase{"Missing", std::nullopt, 53, "ファイルが見つかりません(ERR=53)"},
                      BadFileCase{"ThreeNumbers", std::string("13\r\n0\r\n4\r\n"), 62,
                                  "ファイルの終わりに達しました(ERR=62)"},
                      BadFileCase{"Empty", std::string(""), 62,
                                  "ファイルの終わりに達しました(ERR=62)"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- Frames ----------------------------------------------------------------

class TitleFrames : public ::testing::Test {
 protected:
  TitleFrames() {
    platform_.Reset();
    title_.StartUp();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) title_.DrawFrame();
  }
  // The page the last frame was drawn on.
  int DrawnPage() const { return 1 - title_.TitlePage; }
  int PixelAt(int x, int y) const { return platform_.screen.Pixel(DrawnPage(), x, y); }

  HeadlessHost host_;
  Platform platform_{host_};
  Title title_{platform_};
};

TEST_F(TitleFrames, EachFrameIsDrawnOnTheHiddenPageAndThenShown) {
  title_.DrawFrame();
  // A finished frame stays hidden until the next call: after the first one page 0 is drawn but
  // page 1 is on view, and the second call shows page 0 while it draws page 1.
  EXPECT_EQ(platform_.screen.ActivePage(), 0);
  EXPECT_EQ(platform_.screen.VisiblePage(), 1);
  EXPECT_FALSE(PageBlank(platform_.screen, 0));
  EXPECT_TRUE(PageBlank(platform_.screen, 1));
  title_.DrawFrame();
  EXPECT_EQ(platform_.screen.ActivePage(), 1);
  EXPECT_EQ(platform_.screen.VisiblePage(), 0);
  EXPECT_FALSE(PageBlank(platform_.screen, 1));
}

// The angles reached after 30 frames, 0, 30 and 60, are the ones the two pixel tests below rely
// on.
TEST_F(TitleFrames, PanelsTurnTwelveThirteenAndFourteenDegrees) {
  Frames(1);
  EXPECT_EQ(title_.PanelAngle[1], 12);
  EXPECT_EQ(title_.PanelAngle[2], 13);
  EXPECT_EQ(title_.PanelAngle[3], 14);
  Frames(29);  // 360, 390 and 420 degrees, wrapped
  EXPECT_EQ(title_.PanelAngle[1], 0);
  EXPECT_EQ(title_.PanelAngle[2], 30);
  EXPECT_EQ(title_.PanelAngle[3], 60);
}

// Panel 1 faces the viewer after 30 frames. Its strips fall 4 pixels apart
// from x = 158; the columns take 12, 12, 8, 12, 12, 8, 12 and 8 pixels.
TEST_F(TitleFrames, FacingPanelShowsTheGridColumnsAndRows) {
  Frames(30);
  ASSERT_EQ(title_.PanelAngle[1], 0);
  // Neighbouring columns differ in shade on this row, so a boundary that is off by one pixel shows
  // up.
  const int grid_row0[8] = {3, 4, 5, 6, 4, 5, 4, 3};
  const int column_ends[8] = {169, 181, 189, 201, 213, 221, 233, 241};
  EXPECT_EQ(PixelAt(157, 205), 0);
  int column = 0;
  for (int x = 158; x <= 241; ++x) {
    if (x > column_ends[column]) ++column;
    EXPECT_EQ(PixelAt(x, 205), grid_row0[column]) << "x " << x;
  }
  EXPECT_EQ(PixelAt(242, 205), 0);

  // Down the middle (column 3): rows -5..2 shade 4,3,6,7,7,6,3,2 over y 148..231.
  std::vector<int> runs;
  // Equal neighbours merge into one run, so the two rows of shade 7 count once and eight rows give
  // seven runs between the zeros. The scan starts above and ends below the panel to catch both
  // zeros.
  int top = -1, bottom = -1;
  for (int y = 140; y <= 240; ++y) {
    int p = PixelAt(200, y);
    if (runs.empty() || runs.back() != p) runs.push_back(p);
    if (p != 0 && top < 0) top = y;
    if (p != 0) bottom = y;
  }
  EXPECT_EQ(runs, (std::vector<int>{0, 4, 3, 6, 7, 6, 3, 2, 0}));
  EXPECT_EQ(top, 148);
  EXPECT_EQ(bottom, 231);
}

// Panels 2 and 3 stand at 30 and 60 degrees after 30 frames: every strip the
// geometry gives is on the page, as tall as its own height says.
TEST_F(TitleFrames, TurnedPanelsMatchTheirGeometry) {
  Frames(30);
  for (int panel = 2; panel <= 3; ++panel) {
    PanelGeometry g = ComputePanel(title_.PanelAngle[panel], panel, title_.Tables);
    SCOPED_TRACE(testing::Message() << "panel " << panel);
    // Keeps the test on panels whose height really varies, so one constant height cannot pass.
    ASSERT_NE(g.ha, g.hb);
    EXPECT_EQ(PixelAt(g.sxa - 1, 205), 0);
    int right = g.sxa;
    ForEachStrip(g, [&](const PanelStrip& s) {
      // With s.h = 83 a grid row is about 10.35 pixels, giving top = 148 and bottom = 231, the
      // edges found in the test above.
      double unit = s.h * 399.0 / 3200.0;  // pixels per grid row
      int top = static_cast<int>(std::lround(199.5 - 5 * unit));
      int bottom = static_cast<int>(std::lround(199.5 + 3 * unit));
      for (int x = g.sxa + s.k; x <= g.sxa + s.k + g.step; ++x) {
        // Row 0 begins at 199.5 and row -1 ends there. Even at a height of 59 a row is about 7.4
        // pixels, so 205 and 195 still fall inside them.
        EXPECT_EQ(PixelAt(x, 205), title_.GridColour(0, s.column)) << "x " << x;
        EXPECT_EQ(PixelAt(x, 195), title_.GridColour(-1, s.column)) << "x " << x;
        // The probes sit a pixel or two from the computed edge on either side, which leaves room
        // for rounding in the drawing.
        EXPECT_EQ(PixelAt(x, top + 1), title_.GridColour(-5, s.column)) << "x " << x;
        EXPECT_EQ(PixelAt(x, top - 2), 0) << "x " << x;
        EXPECT_EQ(PixelAt(x, bottom - 1), title_.GridColour(2, s.column)) << "x " << x;
        EXPECT_EQ(PixelAt(x, bottom + 2), 0) << "x " << x;
      }
      // Strips run left to right, so the last one leaves its final pixel here. The end is taken
      // from the strips because it need not equal sxb: the facing panel 1 ends at 241 with sxb at
      // 242.
      right = g.sxa + s.k + g.step;
    });
    EXPECT_EQ(PixelAt(right + 1, 205), 0);
  }
}

}  // namespace
}  // namespace veld
