#include "title/title.h"

#include <string>

#include "data/config.h"
#include "data/program_screens.h"
#include "platform/platform.h"
#include "title/panel.h"

namespace veld {
namespace {

// A dark-to-light grey ramp with a slight green cast (G*256 + R*16 + B).
constexpr std::array<int, 8> kTitlePalette = {0x000, 0x322, 0x544, 0x766,
                                              0x988, 0xBAA, 0xDCC, 0xFEE};

// Rows -5..2 from top to bottom, columns 0..7 from left to right.
constexpr uint8_t kTitleGrid[8][8] = {
    {1, 2, 3, 4, 4, 3, 2, 1}, {2, 1, 2, 3, 3, 2, 1, 2}, {3, 2, 5, 6, 6, 5, 2, 3},
    {4, 5, 6, 7, 7, 4, 5, 4}, {4, 5, 6, 7, 5, 6, 5, 4}, {3, 4, 5, 6, 4, 5, 4, 3},
    {2, 3, 4, 3, 5, 4, 3, 2}, {1, 2, 3, 2, 4, 3, 2, 1},
};

struct TextPlace {
  int row;
  int column;
  TitleText text;
};

constexpr std::array<TextPlace, 6> kTextPlaces = {{
    {6, 32, TitleText::Genre},
    {8, 28, TitleText::Name},
    {10, 29, TitleText::Edition},
    {15, 38, TitleText::Version},
    {18, 34, TitleText::EndKey},
    {19, 31, TitleText::StartKey},
}};

// UTF-8 never takes fewer bytes than the Shift-JIS columns it becomes.
static_assert(sizeof(kCreditLine) - 1 <= 29, "the credit line has 29 columns");

}  // namespace

Title::Title(Platform& p) : platform(p), Texts(TextsIn(kTitleCatalogue, p.language)) {}

std::unique_ptr<Program> MakeTitleProgram(Platform& platform) {
  return std::make_unique<Title>(platform);
}

void Title::Run() {
  StartUp();
  for (;;) {
    platform.PollEvents();
    AnswerKey(platform.system.ReadKey());  // the key's string ends before the frame
    DrawFrame();
  }
}

void Title::AnswerKey(std::string_view key) {
  if (key == "e" || key == "E") SayFarewell(platform);  // in the credit's colour
  if (key == " ") StartGame();
}

void Title::StartUp() {
  Screen& screen = platform.screen;
  BuildTrigTables(Tables);
  screen.SetColourMode(3);
  screen.SetWindow(0, 0, 639, 399, false);
  screen.ResetViewport();
  screen.ClearScreen(ClearKind::All);
  SetTitlePalette();
  LoadTitleGrid();
  screen.SetScreenPages(0, 0);
  screen.ClearScreen(ClearKind::All);
  screen.SetScreenPages(1, 1);
  screen.ClearScreen(ClearKind::All);
  TitlePage = 0;
  PanelAngle.fill(0);
  PrintTitleTexts();
}

void Title::SetTitlePalette() {
  TitlePalette = kTitlePalette;
  for (int i = 0; i < 8; ++i) platform.screen.SetPalette(i, TitlePalette[i]);
}

void Title::LoadTitleGrid() {
  for (int r = 0; r < kGridSize; ++r)
    for (int c = 0; c < kGridSize; ++c) TitleGrid[r][c] = kTitleGrid[r][c];
}

void Title::PrintTitleTexts() {
  Screen& screen = platform.screen;
  screen.SetTextColour(7);
  screen.SetTextWindow(1, 25);
  for (const TextPlace& t : kTextPlaces) {
    screen.LocateText(t.row, t.column);
    screen.PrintText(Texts[t.text], false);
  }
  screen.SetTextColour(1);
  screen.LocateText(24, 27);
  screen.PrintText(Texts[TitleText::Credit], false);
}

// The game accepts being started only when it finds kLaunchGame. A missing
// or short file stops here with the machine's file error, before anything is
// written.
void Title::StartGame() {
  Config config = ReadConfig(platform.system);
  config.LaunchFlag = kLaunchGame;
  WriteConfig(platform.system, config);
  platform.system.RunProgram(kGameProgram);
}

void Title::DrawFrame() {
  Screen& screen = platform.screen;
  int p = TitlePage;
  screen.SetScreenPages(p, 1 - p);
  screen.ClearScreen(ClearKind::Graphics);
  TitlePage = 1 - p;
  for (int panel = 1; panel <= kPanels; ++panel) DrawPanel(panel);
}

// Panel i turns i + 11 degrees a frame.
void Title::DrawPanel(int panel) {
  int& angle = PanelAngle[panel];
  angle += panel + 11;
  if (angle >= 360) angle -= 360;
  PanelGeometry g = ComputePanel(angle, panel, Tables);
  ForEachStrip(g, [&](const PanelStrip& s) { DrawStrip(g.sxa + s.k, s.h, g.step, s.column); });
}

// A window 3200 / h units high makes one unit h / 8 pixels, so the grid's
// eight rows span the strip's height with y = 1600 / h on the screen's middle
// row: rows -5..-1 above it, 0..2 below.
void Title::DrawStrip(int x, int h, int step, int column) {
  Screen& screen = platform.screen;
  float fh = static_cast<float>(h);
  screen.SetWindow(0, 0, 639, 3200.0f / fh, true);
  float fx = static_cast<float>(x);
  float middle = 1600.0f / fh;
  for (int r = kGridTop; r < kGridTop + kGridSize; ++r) {
    screen.FillBox(At(fx, static_cast<float>(r) + middle), Step(static_cast<float>(step), 1),
                   GridColour(r, column));
  }
}

}  // namespace veld
