// The status screen around the view: the health bar, the text frames of the
// map, key-help and radar panels, the floor, weapon and command lines, the
// radar drawn every frame, the marks on the map and the map's maze picture.
#include <string>
#include <vector>

#include "game/core/colours.h"
#include "game/core/game.h"
#include "game/maze/maze_geometry.h"
#include "game/view/view_geometry.h"
#include "platform/platform.h"

namespace veld {
namespace {

// One line of a panel frame, printed with a line end.
struct FrameLine {
  int row;
  int column;
  GameText text;
};
using Frame = std::vector<FrameLine>;

// The map and the radar frames: a title over nine rows of full-width blanks,
// which let the graphics beneath show through, and a bottom edge; the rows
// below the title start one column further right.
Frame EmptyFrame(int column, GameText title) {
  Frame frame{{8, column, title}};
  for (int row = 9; row <= 17; ++row) frame.push_back({row, column + 1, GameText::MapInside});
  frame.push_back({18, column + 1, GameText::PanelBottom});
  return frame;
}

const Frame& MapFrame() {
  static const Frame frame = EmptyFrame(4, GameText::MapTitle);
  return frame;
}

const Frame& RadarFrame() {
  static const Frame frame = EmptyFrame(54, GameText::RadarTitle);
  return frame;
}

const Frame& KeyHelpFrame() {
  static const Frame frame = {
      {8, 54, GameText::KeysTitle},     {9, 54, GameText::KeysFire},
      {10, 55, GameText::KeysBlank},    {11, 55, GameText::KeysForward},
      {12, 55, GameText::KeysKey8},     {13, 55, GameText::KeysTurn},
      {14, 55, GameText::KeysTurnKeys}, {15, 55, GameText::KeysStepKeys},
      {16, 55, GameText::KeysKey2},     {17, 55, GameText::KeysStepWords},
      {18, 55, GameText::PanelBottom},
  };
  return frame;
}

void PrintFrame(Screen& screen, const GameTexts& texts, const Frame& frame) {
  for (const FrameLine& line : frame) {
    screen.LocateText(line.row, line.column);
    screen.PrintText(texts[line.text], true);
  }
}

// A view vertex at radar scale, each coordinate divided by 3 truncating.
Point ThirdOf(const ViewVertexTable& v, int n) {
  return At(static_cast<float>(v.X[n] / 3), static_cast<float>(v.Y[n] / 3));
}

// Radar walls: the walls of rings 1..3 around the player, a third of their
// size, heading up.
void DrawRadarWalls(Game& g) {
  const int cx = CellOf(g.PlayerX);
  const int cy = CellOf(g.PlayerY);
  const ViewVertexTable& v = g.ViewVertices;
  for (int d = 1; d <= 3; ++d) {
    const WallRing& ring = g.WallRings[d];
    for (int e = 0; e < ring.Count; ++e) {
      const WallSegment& seg = ring.Segments[e];
      const int gx = MazeModel::GridOf(cx) + seg.GridDX;
      const int gy = MazeModel::GridOf(cy) + seg.GridDY;
      if (!MazeModel::InMaze(gx, gy) || g.MazeGrid(gx, gy) == 0) continue;
      g.platform.screen.DrawLine(ThirdOf(v, seg.A), ThirdOf(v, seg.B), kMarkColour);
    }
  }
}

// Shots are 3 pixels square, enemies and items 5; in the frame colour the
// player's shots and the items, in the mark colour the enemies and what they
// send.
void DrawRadarObjects(Game& g) {
  Screen& screen = g.platform.screen;
  const DrawListTable& list = g.DrawList;
  for (int i = 1; i <= list.Count; ++i) {
    const auto x = static_cast<float>(list.ViewX[i] / 3);
    const auto y = static_cast<float>(list.ViewY[i] / 3);
    switch (list.Kind[i]) {
      case kPlayerShotEntry: screen.FillBox(At(x - 1, y - 1), Step(2, 2), kFrameColour); break;
      case kEnemyShotEntry: screen.FillBox(At(x - 1, y - 1), Step(2, 2), kMarkColour); break;
      case kEnemyEntry: screen.FillBox(At(x - 2, y - 2), Step(4, 4), kMarkColour); break;
      case kItemEntry: screen.FillBox(At(x - 2, y - 2), Step(4, 4), kFrameColour); break;
      default: break;
    }
  }
}

// The map picture: a box of 16 units a cell, maze row 0 at the bottom.
constexpr int kMapCell = 16;
constexpr float MapEdge(int cell) { return static_cast<float>(cell * kMapCell); }

void DrawMapBoxes(Screen& screen) {
  constexpr float kSide = kMapCell;
  for (int cy = 0; cy < kCellsPerSide; ++cy)
    for (int cx = 0; cx < kCellsPerSide; ++cx)
      screen.DrawBox(At(MapEdge(cx), MapEdge(cy)), Step(kSide, kSide), kFrameColour);
}

// Rubs out the walls that are passages, one maze row per beep. Each cell
// opens only its lower and left sides; its upper and right sides are the
// neighbours' lower and left ones, or the outer wall. The box corners stay.
void OpenMapPassages(Game& g) {
  Screen& screen = g.platform.screen;
  constexpr float kGap = kMapCell - 2;
  for (int cy = 0; cy < kCellsPerSide; ++cy) {
    g.platform.music.Beep();
    const int gy = MazeModel::GridOf(cy);
    for (int cx = 0; cx < kCellsPerSide; ++cx) {
      const int gx = MazeModel::GridOf(cx);
      const float x = MapEdge(cx);
      const float y = MapEdge(cy);
      if (g.MazeGrid(gx, gy - 1) == 0) screen.DrawLine(At(x + 1, y), Step(kGap, 0), kBlackColour);
      if (g.MazeGrid(gx - 1, gy) == 0) screen.DrawLine(At(x, y + 1), Step(0, kGap), kBlackColour);
    }
  }
}

// The map's text cell of a maze cell: north is up, cell row 0 is text row 16,
// and each cell is one full-width character, cell column 0 at text columns
// 9..10.
void LocateOnMap(Screen& screen, int cx, int cy) { screen.LocateText(16 - cy, 2 * cx + 9); }

}  // namespace

// The radar leaves its own window and viewport at the end of a frame, so the
// view's window is set again here. Two units a hit point, above the view.
void Game::DrawHealthBar() {
  Screen& screen = platform.screen;
  SetViewWindow(*this);
  screen.ResetViewport();
  if (PlayerHp < 0) PlayerHp = 0;
  constexpr int kUnitsPerHp = 2;
  constexpr float kFullWidth = kUnitsPerHp * kFullHealth;
  const Point corner = At(-100, 110);
  screen.FillBox(corner, Step(kFullWidth, 20), kBlackColour);
  screen.FillBox(corner, Step(static_cast<float>(kUnitsPerHp * PlayerHp), 20), kMarkColour);
  screen.DrawBox(corner, Step(kFullWidth, 20), kFrameColour);
}

void Game::DrawStatusFrames() {
  Screen& screen = platform.screen;
  screen.SetTextColour(kWhiteText);
  screen.LocateText(4, 34);
  screen.PrintText(Texts[GameText::FloorLabel] + Screen::ToFullWidth(std::to_string(Floor)), true);
  PrintFrame(screen, Texts, MapFrame());
  PrintFrame(screen, Texts, HasRadar == 0 ? KeyHelpFrame() : RadarFrame());
  // No line end on the bottom row: it would scroll the whole text layer.
  screen.LocateText(25, 21);
  screen.PrintText(Texts[GameText::Commands], false);
  ShowWeaponName();
}

// The three names are equally wide, so a new one covers the old.
void Game::ShowWeaponName() {
  Screen& screen = platform.screen;
  screen.LocateText(20, 33);
  screen.SetTextColour(kMagentaText);
  screen.PrintText(Texts[GameText::WeaponLabel], false);
  screen.PrintText(WeaponNames[PlayerWeapon], false);
}

// In whatever text colour is set.
void Game::DrawRadarFrame() { PrintFrame(platform.screen, Texts, RadarFrame()); }

// Heading up, centred on the player, 3 world units a pixel. The window and
// viewport stay in force afterwards.
void Game::DrawRadar() {
  Screen& screen = platform.screen;
  screen.SetWindow(-518, -200, 121, 199, false);
  screen.SetViewport(454, 136, 582, 264, kBlackColour, kFrameColour);
  if (HasMap == 1) DrawRadarWalls(*this);
  // One pixel per music chunk, again from 0 every 80.
  const auto r = static_cast<float>(Bgm.MusicStep % 80);
  screen.DrawBox(At(-r, -r), At(r, r), kFrameColour);
  screen.DrawLine(At(-70, 0), At(70, 0), kFrameColour);
  screen.DrawLine(At(0, -70), At(0, 70), kFrameColour);
  DrawRadarObjects(*this);
}

// The blank rubs out the star left at the previous cell; a star on the goal
// cell covers the goal mark.
void Game::DrawMapMarks() {
  Screen& screen = platform.screen;
  screen.SetTextColour(kWhiteText);
  LocateOnMap(screen, ExitCellX, ExitCellY);
  screen.PrintText(Texts[GameText::GoalMark], false);
  LocateOnMap(screen, CellOf(PrevPlayerX), CellOf(PrevPlayerY));
  screen.PrintText(Texts[GameText::MapBlank], false);
  LocateOnMap(screen, CellOf(PlayerX), CellOf(PlayerY));
  screen.PrintText(Texts[GameText::PlayerMark], false);
}

// Drawn into both pages, so the picture stays whichever page is shown. Page 1
// is left active and page 0 visible; the next page flip sets both.
void Game::DrawFullMap() {
  Screen& screen = platform.screen;
  screen.SetWindow(-64, -145, 575, 256, false);
  screen.ResetViewport();
  for (int page = 0; page <= 1; ++page) {
    screen.SetScreenPages(page, 0);
    DrawMapBoxes(screen);
    OpenMapPassages(*this);
  }
}

}  // namespace veld
