// VELDOPEN, the title program: three spinning panels under the title texts;
// "E" says farewell, SPACE hands over to the game. Its state and routines
// are open to the tests and benchmarks that drive it frame by frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/trig_tables.h"
#include "platform/program.h"
#include "title/title_texts.h"

namespace veld {

class Platform;

// Shown at row 24, column 27 in colour 1; at most 29 columns.
inline constexpr char kCreditLine[] = " VELDRAKE team 2026 ";

class Title : public Program {
 public:
  static constexpr int kPanels = 3;
  static constexpr int kGridTop = -5;  // grid rows are numbered -5..2
  static constexpr int kGridSize = 8;

  explicit Title(Platform& platform);

  Platform& platform;
  // The texts in the platform's language, chosen when the title starts.
  const TitleTexts& Texts;

  // Start-up, then the main loop until "E" or SPACE.
  void Run() override;

  void StartUp();
  // One animation frame: drawn on the hidden page, which is then shown.
  void DrawFrame();

  // Grid colour at row -5..2, column 0..7.
  int GridColour(int row, int column) const { return TitleGrid[row - kGridTop][column]; }

  TrigTables Tables;  // SinTable, CosTable
  std::array<int, 8> TitlePalette{};
  std::array<std::array<uint8_t, kGridSize>, kGridSize> TitleGrid{};
  std::array<int, kPanels + 1> PanelAngle{};  // slots 1..3, degrees
  int TitlePage = 0;

 private:
  void SetTitlePalette();
  void LoadTitleGrid();
  void PrintTitleTexts();
  // E says farewell, SPACE starts the game.
  void AnswerKey(std::string_view key);
  [[noreturn]] void StartGame();
  void DrawPanel(int panel);
  void DrawStrip(int x, int h, int step, int column);
};

std::unique_ptr<Program> MakeTitleProgram(Platform& platform);

}  // namespace veld
