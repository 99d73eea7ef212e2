// The status screen: the frame texts and where they stand, the radar, the
// marks on the map and the map's maze picture on both pages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "platform/sjis.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

// `cells` text cells from (row, column) as Shift-JIS; a Shift-JIS text is as
// many cells wide as it has bytes.
std::string TextAt(const Screen& screen, int row, int column, size_t cells) {
  std::string text;
  for (int c = column; c < column + static_cast<int>(cells); ++c) {
    const TextCell& cell = screen.Cell(row, c);
    if (cell.part == 0) text += static_cast<char>(cell.code);
    if (cell.part == 1) {
      text += static_cast<char>(cell.code >> 8);
      text += static_cast<char>(cell.code & 0xFF);
    }
  }
  return text;
}

class Panels : public testing::Test {
 protected:
  void SetUp() override {
    g.BuildTables();
    g.PlayerWeapon = 1;
  }

  // Every wall place, pillar and cell of the maze set to `value`.
  void FillMaze(int16_t value) {
    for (int gy = 0; gy <= 14; ++gy)
      for (int gx = 0; gx <= 14; ++gx) g.MazeGrid.Set(gx, gy, value);
  }

  // The player at (x, y) with heading h, and the wall vertices the view
  // builds for that place each frame (flat walls).
  void PlaceViewer(int16_t x, int16_t y, int16_t h) {
    g.PlayerX = x;
    g.PlayerY = y;
    g.PlayerHeading = h;
    const float s = g.SinTable[h];
    const float c = g.CosTable[h];
    const float fx = static_cast<float>(x % 100);
    const float fy = static_cast<float>(y % 100);
    const int16_t ox = Rounded(fx * c - fy * s);
    const int16_t oy = Rounded(fx * s + fy * c);
    for (int n = 0; n < kViewVertices; ++n) {
      const RotatedPoint& p = g.RotatedLattice[h / 15][n];
      g.ViewVertices.X[n] = static_cast<int16_t>(p.rx - ox);
      g.ViewVertices.Y[n] = static_cast<int16_t>(p.ry - oy);
    }
  }

  // A DrawList entry seen at (view_x, view_y) in the player's frame.
  void AddSeen(int kind, int view_x, int view_y) {
    const int i = g.DrawList.Append();
    g.DrawList.Kind[i] = static_cast<int16_t>(kind);
    g.DrawList.ViewX[i] = static_cast<int16_t>(view_x);
    g.DrawList.ViewY[i] = static_cast<int16_t>(view_y);
  }

  // A DrawList entry at world (x, y), turned into the player's frame as the
  // view does it for the frame.
  void AddAtWorld(int kind, int x, int y) {
    const float s = g.SinTable[g.PlayerHeading];
    const float c = g.CosTable[g.PlayerHeading];
    const auto dx = static_cast<float>(x - g.PlayerX);
    const auto dy = static_cast<float>(y - g.PlayerY);
    AddSeen(kind, Rounded(dx * c - dy * s), Rounded(dx * s + dy * c));
  }

  // The radar's pixel for logical (x, y): logical (0, 0) is pixel (518, 199).
  int RadarPixel(int x, int y) const { return screen.Pixel(0, x + 518, 199 - y); }

  GameRig rig;
  Game& g = *rig.game;
  Screen& screen = rig.platform.screen;
};

// --- The frames ------------------------------------------------------------

struct TextLine {
  int row;
  int column;
  const char* text;
};

const std::vector<TextLine> kMapFrame = {
    {8, 4, " ######< ＭＡＰ >######"}, {9, 5, "# 　　　　　　　　　 #"},
    {13, 5, "# 　　　　　　　　　 #"}, {17, 5, "# 　　　　　　　　　 #"},
    {18, 5, "######################"},
};
const std::vector<TextLine> kKeyHelp = {
    {8, 54, " ######< 操作キー >####"}, {9, 54, " # [SPACE] - 武器使用 #"},
    {10, 55, "#                    #"}, {11, 55, "#        前進        #"},
    {12, 55, "#        [８]        #"}, {13, 55, "#左回転   ↑   右回転#"},
    {14, 55, "#   [４]←△→[６]   #"},    {15, 55, "#   [１]←↓→[３]   #"},
    {16, 55, "#左平行  [２]  右平行#"}, {17, 55, "# 移動   後退   移動 #"},
    {18, 55, "######################"},
};
const std::vector<TextLine> kRadarFrame = {
    {8, 54, " #####<ＲＡＤＡＲ>#####"}, {9, 55, "# 　　　　　　　　　 #"},
    {12, 55, "# 　　　　　　　　　 #"}, {17, 55, "# 　　　　　　　　　 #"},
    {18, 55, "######################"},
};
const std::vector<TextLine> kOtherLines = {
    {4, 34, "ＦＬＯＯＲ：５"},
    {25, 21, "<< [e]- 終了　[p]- 休止　[s]- 設定変更 >>"},
};

void ExpectLines(const Screen& screen, const std::vector<TextLine>& lines, int colour) {
  for (const TextLine& line : lines) {
    SCOPED_TRACE(testing::Message() << "row " << line.row << " column " << line.column);
    const std::string expected = Sjis(line.text);
    EXPECT_EQ(TextAt(screen, line.row, line.column, expected.size()), expected);
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(screen.Cell(line.row, line.column + static_cast<int>(k)).colour, colour) << k;
  }
}

TEST_F(Panels, StatusFramesShowTheKeyHelpUntilTheRadarIsFound) {
  Screen& text = screen;
  g.Floor = 5;
  g.PlayerWeapon = 3;
  for (int has_radar : {0, 1}) {
    SCOPED_TRACE(has_radar);
    text.ClearScreen(ClearKind::Text);
    text.LocateText(1, 1);
    text.PrintText("@", false);
    g.HasRadar = static_cast<int16_t>(has_radar);
    g.DrawStatusFrames();

    ExpectLines(text, kMapFrame, 7);
    ExpectLines(text, has_radar ? kRadarFrame : kKeyHelp, 7);
    ExpectLines(text, kOtherLines, 7);
    const std::string weapon = Sjis("使用武器:ﾛｹｯﾄ砲");
    EXPECT_EQ(TextAt(text, 20, 33, weapon.size()), weapon);
    EXPECT_EQ(text.Cell(20, 33).colour, 3);
    EXPECT_EQ(text.Cell(20, 47).colour, 3);
    // Nothing scrolled: the mark of row 1 is still there and row 24 empty.
    EXPECT_EQ(text.Cell(1, 1).code, '@');
    EXPECT_EQ(TextAt(text, 24, 1, 80), std::string(80, ' '));
    // The weapon line leaves its colour and the cursor behind it.
    EXPECT_EQ(text.TextColour(), 3);
    EXPECT_EQ(text.CursorRow(), 20);
    EXPECT_EQ(text.CursorColumn(), 33 + static_cast<int>(weapon.size()));
  }
}

TEST_F(Panels, StatusFramesLeaveTheGraphicsAlone) {
  FillMaze(1);
  g.DrawFullMap();
  ASSERT_EQ(screen.Pixel(0, 64, 255), 15);
  g.DrawStatusFrames();
  EXPECT_EQ(screen.Pixel(0, 64, 255), 15);
  EXPECT_EQ(screen.Pixel(1, 64, 255), 15);
}

TEST_F(Panels, WeaponLineNamesTheWeaponHeld) {
  const char* names[] = {"", "使用武器:猟銃砲", "使用武器:機関砲", "使用武器:ﾛｹｯﾄ砲"};
  for (int weapon : {3, 2, 1}) {
    g.PlayerWeapon = static_cast<int16_t>(weapon);
    g.ShowWeaponName();
    const std::string expected = Sjis(names[weapon]);
    EXPECT_EQ(TextAt(screen, 20, 33, expected.size()), expected) << weapon;
    EXPECT_EQ(screen.Cell(20, 33 + static_cast<int>(expected.size()) - 1).colour, 3);
  }
}

TEST_F(Panels, RadarFrameReplacesTheKeyHelpInTheColourSet) {
  g.DrawStatusFrames();
  ASSERT_EQ(screen.TextColour(), 3);
  g.DrawRadarFrame();
  ExpectLines(screen, kRadarFrame, 3);
  // No trace of the key help is left: row 9 of it started one column earlier.
  for (int row = 9; row <= 17; ++row)
    EXPECT_EQ(TextAt(screen, row, 54, 23), Sjis(" # 　　　　　　　　　 #")) << row;
  EXPECT_EQ(screen.TextColour(), 3);
}

// --- The radar -------------------------------------------------------------

class Radar : public Panels {
 protected:
  void SetUp() override {
    Panels::SetUp();
    PlaceViewer(350, 350, 0);
  }
};

TEST_F(Radar, ClearsItsViewportAndDrawsTheCross) {
  screen.FillBox(At(0, 0), At(639, 399), 9);
  g.DrawRadar();
  EXPECT_EQ(screen.Pixel(0, 453, 135), 15);  // border, outside the viewport
  EXPECT_EQ(screen.Pixel(0, 583, 265), 15);
  EXPECT_EQ(screen.Pixel(0, 452, 200), 9);
  EXPECT_EQ(screen.Pixel(0, 460, 150), 0);
  // The cross is 70 long each way, cut by the viewport at 64.
  for (int d : {-64, -30, 1, 64}) EXPECT_EQ(RadarPixel(d, 0), 15) << d;
  for (int d : {-65, -30, 1, 63}) EXPECT_EQ(RadarPixel(0, d), 15) << d;
  EXPECT_EQ(screen.Pixel(0, 518, 130), 9);  // beyond the border
  EXPECT_EQ(screen.Pixel(0, 585, 199), 9);
}

TEST_F(Radar, LeavesItsWindowAndViewportInForce) {
  g.DrawRadar();
  screen.DrawLine(At(-100, 30), At(100, 30), 5);
  EXPECT_EQ(RadarPixel(-64, 30), 5);
  EXPECT_EQ(RadarPixel(64, 30), 5);
  EXPECT_EQ(screen.Pixel(0, 452, 169), 0);
  EXPECT_EQ(screen.Pixel(0, 584, 169), 0);
}

// The square grows one pixel a step from the centre (0, 0), which sits
// nearer the top of the viewport (63 up, 65 down, 64 each side): at 64 three
// sides still show and at 65 the bottom one.
TEST_F(Radar, PulseSquareFollowsTheMusicStep) {
  struct Probe {
    int x, y, colour;
  };
  struct Case {
    int step;
    std::vector<Probe> probes;
  } cases[] = {
      {0, {{0, 0, 15}, {1, 1, 0}, {-1, -1, 0}}},
      {10, {{-5, 10, 15}, {-10, 5, 15}, {10, -5, 15}, {5, -10, 15}, {5, 11, 0}, {5, 9, 0}}},
      {90, {{-5, 10, 15}, {-10, 5, 15}, {10, -5, 15}, {5, -10, 15}}},
      {63, {{5, 63, 15}, {-63, 5, 15}, {63, 5, 15}, {5, -63, 15}}},
      {64, {{5, 63, 0}, {-64, 5, 15}, {64, 5, 15}, {5, -64, 15}, {5, -65, 0}}},
      {65, {{-64, 5, 0}, {64, 5, 0}, {5, -64, 0}, {5, -65, 15}, {-64, -65, 15}}},
      {66, {{-64, 5, 0}, {64, 5, 0}, {5, -64, 0}, {5, -65, 0}}},
      {79, {{-64, 5, 0}, {64, 5, 0}, {5, -65, 0}, {5, 63, 0}}},
      {80, {{0, 0, 15}, {1, 1, 0}}},
      {1278, {{-64, 5, 0}, {64, 5, 0}, {5, -65, 0}, {5, 63, 0}}},  // 78
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    g.Bgm.MusicStep = c.step;
    g.DrawRadar();
    for (const Probe& p : c.probes) EXPECT_EQ(RadarPixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
  }
}

// Heading 90 looks along +x: what lies further along x is ahead, what lies
// lower in y is to the right.
TEST_F(Radar, ObjectsAheadShowAboveTheCentreAndOnTheRightRightOfIt) {
  PlaceViewer(350, 350, 90);
  AddAtWorld(3, 350 + 90, 350);  // ahead: view (0, 90) -> radar (0, 30)
  AddAtWorld(4, 350, 350 - 60);  // right: view (60, 0) -> radar (20, 0)
  g.DrawRadar();
  EXPECT_EQ(RadarPixel(1, 30), 14);
  EXPECT_EQ(RadarPixel(1, -30), 0);
  EXPECT_EQ(RadarPixel(20, 2), 15);
  EXPECT_EQ(RadarPixel(-20, 2), 0);
}

TEST_F(Radar, ObjectsByKind) {
  struct Case {
    int kind, colour, half;  // box from centre - half to centre + half
  } cases[] = {{1, 15, 1}, {2, 14, 1}, {3, 14, 2}, {4, 15, 2}, {0, 0, -1}, {5, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g.DrawList.Count = 0;
    AddSeen(c.kind, 90, 60);  // radar (30, 20)
    g.DrawRadar();
    EXPECT_EQ(RadarPixel(30, 20), c.colour);
    if (c.half < 0) continue;
    for (int d : {-c.half, c.half}) {
      EXPECT_EQ(RadarPixel(30 + d, 20 + d), c.colour) << d;
      EXPECT_EQ(RadarPixel(30 + d, 20 - d), c.colour) << d;
    }
    EXPECT_EQ(RadarPixel(30 + c.half + 1, 20), 0);
    EXPECT_EQ(RadarPixel(30 - c.half - 1, 20), 0);
    EXPECT_EQ(RadarPixel(30, 20 + c.half + 1), 0);
    EXPECT_EQ(RadarPixel(30, 20 - c.half - 1), 0);
  }
}

// Thirds are truncated toward zero: -35 becomes -11, not -12, and an object
// beyond the viewport is clipped away.
TEST_F(Radar, ObjectPositionsAreThirdsTowardZero) {
  AddSeen(1, -35, 36);  // radar (-11, 12)
  AddSeen(3, 0, 600);
  g.DrawRadar();
  EXPECT_EQ(RadarPixel(-10, 12), 15);
  EXPECT_EQ(RadarPixel(-12, 12), 15);
  EXPECT_EQ(RadarPixel(-13, 12), 0);
  EXPECT_EQ(screen.Pixel(0, 518, 99), 0);
  EXPECT_EQ(screen.Pixel(0, 518, 135), 15);
}

// Rings 1..3 only, in yellow, and only with the map. The player stands in
// the middle of cell (3, 3) facing +y, walls everywhere: the own cell's left
// wall is at x = -50 (radar -16), ring 3's 33-43 at radar x = -50 from
// y = -50 to -16, and ring 4's 33-32 would run along y = -50 left of that.
TEST_F(Radar, WallsOfTheNearRingsOnlyWithTheMap) {
  FillMaze(1);
  for (int has_map : {0, 1}) {
    SCOPED_TRACE(has_map);
    g.HasMap = static_cast<int16_t>(has_map);
    g.DrawRadar();
    const int wall = has_map ? 14 : 0;
    EXPECT_EQ(RadarPixel(-16, 8), wall);    // ring 1, left wall
    EXPECT_EQ(RadarPixel(16, -8), wall);    // ring 1, right wall
    EXPECT_EQ(RadarPixel(8, 16), wall);     // ring 1, far wall
    EXPECT_EQ(RadarPixel(-30, -16), wall);  // ring 2, 44-43
    EXPECT_EQ(RadarPixel(-50, -30), wall);  // ring 3, 33-43
    EXPECT_EQ(RadarPixel(-58, -50), 0);     // ring 4, 33-32
    EXPECT_EQ(RadarPixel(-8, 8), 0);
  }
}

TEST_F(Radar, WallsFollowTheMazeAndTheHeading) {
  // Only the left wall of the player's cell (3, 3): grid place (6, 7).
  FillMaze(0);
  g.MazeGrid.Set(6, 7, 1);
  g.HasMap = 1;
  g.DrawRadar();
  EXPECT_EQ(RadarPixel(-16, 8), 14);
  EXPECT_EQ(RadarPixel(16, -8), 0);
  // Facing +x the same wall lies behind, below the centre.
  PlaceViewer(350, 350, 90);
  g.DrawRadar();
  EXPECT_EQ(RadarPixel(-16, 8), 0);
  EXPECT_EQ(RadarPixel(8, -16), 14);
  EXPECT_EQ(RadarPixel(-8, -16), 14);
}

// --- The map ---------------------------------------------------------------

TEST_F(Panels, MapMarksGoalAndPlayer) {
  struct Case {
    int exit_x, exit_y, player_x, player_y;
    int goal_row, goal_column, star_row, star_column;
  } cases[] = {
      {4, 5, 250, 150, 11, 17, 15, 13},
      {0, 0, 699, 699, 16, 9, 10, 21},
      {6, 6, 0, 99, 10, 21, 16, 9},
  };
  const std::string goal = Sjis("Ｇ");
  const std::string star = Sjis("☆");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal_row);
    screen.ClearScreen(ClearKind::Text);
    screen.SetTextColour(3);
    g.ExitCellX = static_cast<int16_t>(c.exit_x);
    g.ExitCellY = static_cast<int16_t>(c.exit_y);
    g.PlayerX = g.PrevPlayerX = static_cast<int16_t>(c.player_x);
    g.PlayerY = g.PrevPlayerY = static_cast<int16_t>(c.player_y);
    g.DrawMapMarks();
    EXPECT_EQ(TextAt(screen, c.goal_row, c.goal_column, 2), goal);
    EXPECT_EQ(TextAt(screen, c.star_row, c.star_column, 2), star);
    EXPECT_EQ(screen.Cell(c.goal_row, c.goal_column).colour, 7);
    EXPECT_EQ(screen.Cell(c.star_row, c.star_column).colour, 7);
    EXPECT_EQ(screen.TextColour(), 7);
    EXPECT_EQ(screen.CursorRow(), c.star_row);  // no line end
    EXPECT_EQ(screen.CursorColumn(), c.star_column + 2);
  }
}

TEST_F(Panels, MovingToAnotherCellErasesTheOldStar) {
  const std::string star = Sjis("☆");
  g.ExitCellX = 5;
  g.ExitCellY = 5;
  g.PlayerX = g.PrevPlayerX = 250;
  g.PlayerY = g.PrevPlayerY = 150;
  g.DrawMapMarks();
  // One frame later the player has crossed into cell (3, 1).
  g.PlayerX = 350;
  g.DrawMapMarks();
  EXPECT_EQ(TextAt(screen, 15, 13, 2), Sjis("　"));
  EXPECT_EQ(TextAt(screen, 15, 15, 2), star);
  // Moving within the cell keeps the star where it is.
  g.PrevPlayerX = 350;
  g.PlayerX = 366;
  g.DrawMapMarks();
  EXPECT_EQ(TextAt(screen, 15, 15, 2), star);
  // On the goal cell the star covers the goal mark.
  g.PrevPlayerX = 366;
  g.PlayerX = 550;
  g.PlayerY = 550;
  g.DrawMapMarks();
  EXPECT_EQ(TextAt(screen, 11, 19, 2), star);
}

// Pixel row of the map's logical y: rounded((256 - y) * 399 / 401).
int MapY(int y) { return static_cast<int>(std::lrint((256 - y) * 399.0 / 401.0)); }

class FullMap : public Panels {
 protected:
  // Walls everywhere, then: cells (0, 0) and (1, 0) joined (grid place 2, 1)
  // and cells (0, 0) and (0, 1) joined (grid place 1, 2).
  void SetUp() override {
    Panels::SetUp();
    FillMaze(1);
    g.MazeGrid.Set(2, 1, 0);
    g.MazeGrid.Set(1, 2, 0);
  }
};

TEST_F(FullMap, BoxesWithTheOpeningsRubbedOutOnBothPages) {
  screen.SetViewport(0, 0, 10, 10, std::nullopt, std::nullopt);  // reset by the map
  g.DrawFullMap();
  struct Probe {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {64, MapY(0), 15, "lower left corner of the map"},
      {176, MapY(112), 15, "upper right corner of the map"},
      {80, MapY(8), 0, "opening between cells (0, 0) and (1, 0)"},
      {80, MapY(0), 15, "its corner dots stay"},
      {80, MapY(16), 15, "its corner dots stay"},
      {96, MapY(8), 15, "wall between cells (1, 0) and (2, 0)"},
      {72, MapY(16), 0, "opening between cells (0, 0) and (0, 1)"},
      {88, MapY(16), 15, "wall between cells (1, 0) and (1, 1)"},
      {72, MapY(0), 15, "the outer wall below"},
      {64, MapY(8), 15, "the outer wall on the left"},
      {72, MapY(8), 0, "inside a cell"},
  };
  for (int page : {0, 1})
    for (const Probe& p : probes)
      EXPECT_EQ(screen.Pixel(page, p.x, p.y), p.colour) << page << " " << p.what;
  EXPECT_EQ(screen.ActivePage(), 1);
  EXPECT_EQ(screen.VisiblePage(), 0);
}

// Each cell's box frames the two text cells of its map mark.
TEST_F(FullMap, BoxesLineUpWithTheMarks) {
  g.DrawFullMap();
  for (int cy = 0; cy <= 6; ++cy) {
    for (int cx = 0; cx <= 6; ++cx) {
      SCOPED_TRACE(testing::Message() << "cell " << cx << ", " << cy);
      const int left = (2 * cx + 9 - 1) * 8;  // first pixel of the mark's text column
      const int top = (16 - cy - 1) * 16;     // first pixel row of its text row
      const bool first = cx == 0 && cy == 0;
      // The box runs from the column of the mark to the one after it, and
      // from the row above the mark's text row to that row's last.
      EXPECT_EQ(screen.Pixel(0, left, top + 8), cx == 1 && cy == 0 ? 0 : 15);
      EXPECT_EQ(screen.Pixel(0, left + 16, top + 8), first ? 0 : 15);
      EXPECT_EQ(screen.Pixel(0, left + 8, top + 15), cx == 0 && cy == 1 ? 0 : 15);
      EXPECT_EQ(screen.Pixel(0, left + 8, top - 1), first ? 0 : 15);
      for (int y : {top, top + 8, top + 14})
        for (int x : {left + 1, left + 8, left + 15}) EXPECT_EQ(screen.Pixel(0, x, y), 0);
    }
  }
}

// One beep before each maze row of openings, seven a page: the drawing waits
// for each beep but the last to end.
TEST_F(FullMap, BeepsOncePerMazeRow) {
  // Every cell of column 1 open to the left: one opening a maze row.
  for (int gy = 1; gy <= 13; gy += 2) g.MazeGrid.Set(2, gy, 0);
  // Opened rows on both pages: the opening rubbed out beside a wall drawn.
  auto rows_open = [this] {
    int n = 0;
    for (int page : {0, 1})
      for (int r = 0; r < 7; ++r) {
        const int y = MapY(16 * r + 8);
        n += screen.Pixel(page, 80, y) == 0 && screen.Pixel(page, 96, y) == 15;
      }
    return n;
  };
  // A beep waits for the one before to end: what is open then was drawn
  // before the new beep.
  std::vector<int> open_at_beep;
  rig.host.SetTickHook([&](Platform& p) {
    if (!p.music.Playing()) open_at_beep.push_back(rows_open());
  });
  const uint64_t start = rig.host.PlayTicks();
  g.DrawFullMap();
  EXPECT_EQ(rig.host.PlayTicks() - start, 13u * Music::kBeepTicks);
  EXPECT_EQ(open_at_beep, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(rows_open(), 14);
  // The last beep sounds on after the map is done.
  while (rig.platform.music.Playing()) rig.host.WaitTick();
  EXPECT_EQ(rig.host.PlayTicks() - start, 14u * Music::kBeepTicks);
}

}  // namespace
}  // namespace veld
