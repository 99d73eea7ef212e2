// One frame of play: what goes into the draw list and what the shots and
// items become, the slowdown figure, the crosshair and the health bar.
#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "tests/game/play_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::PlayRig;
using test::RowText;

// A player shot in slot i, behind the player so the view does not draw it.
void PutShot(Game& g, int i, int weapon, int state) {
  g.ShotTable.Weapon[i] = static_cast<int16_t>(weapon);
  g.ShotTable.X[i] = 150;
  g.ShotTable.Y[i] = 110;
  g.ShotTable.Lift[i] = 1;
  g.ShotTable.Heading[i] = 180;
  g.ShotTable.State[i] = static_cast<int16_t>(state);
}

struct ShotEntryCase {
  int weapon, state;
  int lift, height, sprite, after;
};

TEST(FrameStep, PlayerShotsAreDrawnByWeaponAndAnImpactOnlyOnce) {
  const ShotEntryCase cases[] = {
      {1, 1, 6, 18, 97, 1},  {1, 2, 6, 30, 98, 0}, {2, 1, 11, 14, 95, 1},
      {2, 2, 11, 22, 96, 0}, {3, 1, 5, 20, 93, 1}, {3, 2, 5, 50, 99, 3},
  };
  for (const ShotEntryCase& c : cases) {
    SCOPED_TRACE(c.weapon * 10 + c.state);
    PlayRig play;
    Game& g = play.game;
    PutShot(g, 4, c.weapon, c.state);
    g.FrameStep();
    ASSERT_EQ(g.DrawList.Count, 1);
    EXPECT_EQ(g.DrawList.Kind[1], 1);
    EXPECT_EQ(g.DrawList.Lift[1], c.lift);
    EXPECT_EQ(g.DrawList.Height[1], c.height);
    EXPECT_EQ(g.DrawList.Sprite[1], c.sprite);
    EXPECT_EQ(g.ShotTable.State[4], c.after);
    EXPECT_EQ(g.ActiveShotCount, 1);
  }
}

TEST(FrameStep, EnemyShotsTakeTheirOwnersLookAndAnImpactIsClearedAfterDrawing) {
  PlayRig play;
  Game& g = play.game;
  EnemySlots& e = g.EnemyTable;
  for (int i : {2, 3, 5}) {
    e.ShotX[i] = 150;
    e.ShotY[i] = 100;
    e.ShotLift[i] = 5;
  }
  e.Type[2] = 4;
  e.ShotState[2] = 1;
  e.Type[3] = 5;
  e.ShotState[3] = 1;
  e.Type[5] = 4;
  e.ShotState[5] = 2;
  e.ShotState[6] = -1;  // no shot
  g.DrawPage = 1;
  g.FrameStep();
  ASSERT_EQ(g.DrawList.Count, 3);
  EXPECT_EQ(g.DrawList.Sprite[1], 92);
  EXPECT_EQ(g.DrawList.Height[1], 18);
  EXPECT_EQ(g.DrawList.Sprite[2], 134);
  EXPECT_EQ(g.DrawList.Height[2], 25);
  EXPECT_EQ(g.DrawList.Sprite[3], 94);
  EXPECT_EQ(g.DrawList.Height[3], 30);
  EXPECT_EQ(g.DrawList.Kind[3], 2);
  EXPECT_EQ(e.ShotState[5], 0);
  EXPECT_EQ(e.ShotState[2], 1);
}

// The swap leaves the dropped weapon at State 10 and the same frame counts it
// to 9; it is 1 at the end of the eighth frame after.
TEST(FrameStep, ASwappedWeaponCanBeTakenBackFromTheNinthFrame) {
  PlayRig play;
  Game& g = play.game;
  play.PutItem(1, 86, 150, 166);
  g.LastKey = "8";
  g.FrameStep();
  EXPECT_EQ(g.PlayerWeapon, 2);
  EXPECT_EQ(g.ItemTable.State[1], 9);
  g.LastKey = "";
  for (int n = 1; n <= 8; ++n) g.FrameStep();
  EXPECT_EQ(g.ItemTable.State[1], 1);
  EXPECT_EQ(g.DrawList.Count, 9);  // drawn every frame (nothing clears it here)
  g.DrawList.Count = 0;
  g.CheckPickups();
  EXPECT_EQ(g.PlayerWeapon, 1);
}

TEST(FrameStep, TheSlowdownFigureIsHalfTheTicksBeyondTheSpeed) {
  struct Case {
    int speed, ticks;
    const char* figure;
  };
  for (const Case c : {Case{4, 9, " 2"}, Case{4, 4, " 0"}, Case{0, 5, " 2"}, Case{0, 0, " 0"}}) {
    SCOPED_TRACE(c.figure);
    PlayRig play;
    Game& g = play.game;
    g.Speed = static_cast<int16_t>(c.speed);
    g.Bgm.MusicTicks = static_cast<int16_t>(c.ticks);
    g.FrameStep();
    EXPECT_EQ(RowText(play.screen(), 1), Sjis("処理落ち:") + c.figure);
    EXPECT_EQ(g.Bgm.MusicTicks, 0);
  }
}

struct CrosshairCase {
  int shots, cooldown;
  bool shown;
};

TEST(FrameStep, TheCrosshairShowsOnlyWhenAShotCouldBeFired) {
  for (const CrosshairCase c : {CrosshairCase{8, 0, true}, CrosshairCase{9, 0, false},
                                CrosshairCase{0, 2, false}, CrosshairCase{0, 1, true}}) {
    SCOPED_TRACE(c.shots * 10 + c.cooldown);
    PlayRig play;
    Game& g = play.game;
    for (int i = 1; i <= c.shots; ++i) PutShot(g, i, 1, 1);
    g.FireCooldown = static_cast<int16_t>(c.cooldown);  // the controls lower it first
    g.FrameStep();
    const int page = play.screen().ActivePage();
    EXPECT_EQ(play.screen().Pixel(page, 310, 189) == 14, c.shown);
    EXPECT_EQ(play.screen().Pixel(page, 330, 209) == 14, c.shown);
  }
}

// Overkill is shown and stored as 0: the frame and a one-pixel line remain.
TEST(FrameStep, TheHealthBarIsDrawnOnTwoFramesAndClampsBelowZero) {
  PlayRig play;
  Game& g = play.game;
  g.PlayerHp = -7;
  g.HealthBarRedraw = 2;
  g.FrameStep();
  const Screen& s = play.screen();
  const int page = s.ActivePage();
  EXPECT_EQ(g.PlayerHp, 0);
  EXPECT_EQ(g.HealthBarRedraw, 1);
  EXPECT_EQ(s.Pixel(page, 220, 69), 15);  // the outline
  EXPECT_EQ(s.Pixel(page, 420, 89), 15);
  EXPECT_EQ(s.Pixel(page, 221, 80), 0);
  g.PlayerHp = 50;
  g.FrameStep();
  EXPECT_EQ(s.Pixel(page, 319, 80), 14);
  EXPECT_EQ(s.Pixel(page, 321, 80), 0);
  EXPECT_EQ(g.HealthBarRedraw, 0);
  g.PlayerHp = 100;
  g.FrameStep();  // not redrawn any more
  EXPECT_EQ(s.Pixel(page, 330, 80), 0);
}

}  // namespace
}  // namespace veld
