// The cycle of floors around play: the set-up of a new floor, its start
// screen with the drop into the maze, the death with its continue question,
// the floor's end with the sink, and the hand-over to the ending.
#include <cmath>

#include "data/config.h"
#include "data/program_screens.h"
#include "game/core/arith.h"
#include "game/core/colours.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"
#include "game/view/view_geometry.h"
#include "platform/platform.h"

namespace veld {
namespace {

constexpr char kDeathTune[] = "t160o0l2 g b a g8 f8 g8 f e c8 d mb";
constexpr char kCompleteTune[] = "t180o0l8a+ a b b- a b g- mb";

// The mixes of full green (bit 2), red (bit 1) and blue (bit 0) but black.
constexpr int kSaturatedColours = 7;
constexpr int16_t Full(int n, int bit) { return I16(n & bit ? kFullComponent : 0); }

void PrintAt(Screen& screen, int row, int column, const std::string& sjis) {
  screen.LocateText(row, column);
  screen.PrintText(sjis, true);
}

}  // namespace

void Game::RunFloors(FloorPhase phase) {
  for (;;) {
    switch (phase) {
      case FloorPhase::SetUp:
        SetUpFloor();
        phase = FloorPhase::Start;
        break;
      case FloorPhase::Start:
        FloorStartScreen();
        phase = FloorPhase::Play;
        break;
      case FloorPhase::Play: phase = PlayFloor(); break;
      case FloorPhase::Death:
        DeathSequence();
        phase = FloorPhase::Start;
        break;
      case FloorPhase::Complete:
        FloorCompleteSequence();
        phase = FloorPhase::SetUp;
        break;
    }
  }
}

void Game::SetUpFloor() {
  Screen& screen = platform.screen;
  Bgm.Stop();
  HasMap = 0;
  ClearBothPages(screen);
  LastKey.clear();
  FloorCleared = 0;
  Floor = I16(Floor + 1);

  // The wall colour: a saturated colour, never black; the paint style's own
  // brown on the first two floors.
  if (Floor > 2 || WallMode == kWireframe) {
    const int n = RandomBelow(kSaturatedColours) + 1;
    PaletteTable[kWallColour] = {Full(n, 4), Full(n, 2), Full(n, 1)};
  } else {
    PaletteTable[kWallColour] = {0, 7, 3};
  }

  if (Floor == kFloors + 1) {
    WriteConfig(platform.system, Config{WallMode, KeyMode, Speed, kLaunchEnding});
    platform.system.RunProgram(kEndingProgram);
  }

  const int16_t sx = ExitCellX;
  const int16_t sy = ExitCellY;
  PlayerX = I16(CellCentre(sx));
  PlayerY = I16(CellCentre(sy));
  EyeHeight = 20;
  PlayerHeading = 0;
  FireCooldown = 0;
  KnockDir = 0;
  KnockCount = 0;
  const CellXY exit = MakeMaze(MazeGrid, sx, sy);
  ExitCellX = exit.X;
  ExitCellY = exit.Y;

  // Face the last open side in this order, backed off from every open side.
  const int gx = MazeModel::GridOf(sx);
  const int gy = MazeModel::GridOf(sy);
  struct Opening {
    int dx, dy;
    int16_t heading;
  };
  for (const Opening o :
       {Opening{0, 1, 0}, Opening{1, 0, 90}, Opening{0, -1, 180}, Opening{-1, 0, 270}}) {
    if (MazeGrid(gx + o.dx, gy + o.dy) != 0) continue;
    PlayerHeading = o.heading;
    PlayerX = I16(PlayerX - 20 * o.dx);
    PlayerY = I16(PlayerY - 20 * o.dy);
  }
  PopulateFloor();
}

void Game::FloorStartScreen() {
  Screen& screen = platform.screen;
  PaletteDirty = 1;
  DimPalette();
  DrawList.Count = 0;
  DrawPage = 1;
  FlipPages();
  screen.ClearScreen(ClearKind::Text);
  SetViewWindow(*this);
  screen.SetTextColour(kWhiteText);
  if (Floor == kFloors) {
    PrintAt(screen, 12, 31, Texts[GameText::FinalFloor]);
  } else {
    PrintAt(screen, 12, 34,
            Texts[GameText::FloorLabel] + Screen::ToFullWidth(std::to_string(Floor)));
  }
  Bgm.StartFloorMusic(Floor);

  // The drop into the maze: 22 frames, the eye falling from 53 to 21.
  float z = 33;
  do {
    EyeHeight = Rounded(20 + z);
    UpdateViewVertices();
    DrawView();
    FlipPages();
    platform.PollEvents();
    z *= 0.85f;
  } while (std::floor(z) != 0);
  EyeHeight = 20;

  DiscardKeys();
  screen.ClearScreen(ClearKind::Text);
  DrawStatusFrames();
  screen.ResetViewport();
  HealthBarRedraw = 2;
  Bgm.MusicTicks = 0;
}

void Game::DeathSequence() {
  Screen& screen = platform.screen;
  Bgm.Stop();
  platform.music.PlayMusic(kDeathTune);
  FlashHit();
  DrawHealthBar();
  PrintAt(screen, 12, 32, Texts[GameText::YouDead]);

  // Twice round while the eye rises from 20 to 56.
  for (int n = 0; n < 36; ++n) {
    EyeHeight = I16(EyeHeight + 1);
    PlayerHeading = WrapHeading(PlayerHeading + 20);
    UpdateViewVertices();
    DrawView();
    FlipPages();
    platform.PollEvents();
  }
  DrawView();
  FlipPages();
  DimPalette();

  screen.SetTextColour(kGreenText);
  PrintAt(screen, 12, 30, Texts[GameText::GameOver]);
  DiscardKeysAndHeld();
  WaitForKey();

  screen.SetTextColour(kRedText);
  PrintAt(screen, 12, 30, Texts[GameText::Continue]);
  screen.SetTextColour(kWhiteText);
  PrintAt(screen, 14, 30, Texts[GameText::ContinueKeys]);
  DiscardKeysAndHeld();
  const std::string key = WaitForKey();
  if (key != "y" && key != "Y") platform.system.RunProgram(kTitleProgram);

  // The same floor as it was, with full health and no shots in the air.
  PlayerHp = kFullHealth;
  ResetActorsForContinue();
  RestorePalette();
}

void Game::FloorCompleteSequence() {
  Screen& screen = platform.screen;
  Bgm.Stop();
  platform.music.PlayMusic(kCompleteTune);
  PaletteDirty = 1;
  DimPalette();
  DrawHealthBar();
  const GameText message = Floor == kFloors       ? GameText::Complete
                           : Floor == kFloors - 1 ? GameText::TryFinal
                                                  : GameText::TryNext;
  PrintAt(screen, 12, 32, Texts[message]);

  // The eye sinks to the floor in 20 frames.
  for (int z = 20; z >= 1; --z) {
    EyeHeight = I16(z);
    UpdateViewVertices();
    DrawView();
    FlipPages();
    platform.PollEvents();
  }
}

}  // namespace veld
