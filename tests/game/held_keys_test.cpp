// A key held down through one of the game's questions (game over, the
// continue question, the three settings pages) answers nothing until it is
// released and pressed again, as with a controller whose d-pad repeats while
// another button is pressed. Everywhere else a held key repeats as before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/game/play_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::PlayRig;
using test::RowText;

// The held key goes down before the question and stays down until 3.0 s;
// `answers` are fresh presses at 1.0, 1.5 ... s that reach the question
// under test; at 2.5 s that question still waits, showing `waiting` on row
// 12; the same key pressed again at 3.5 s answers it, and `after` (fresh,
// at 4.0 s, 4.5 s ...) finishes the routine.
struct HeldCase {
  const char* name;
  bool death;  // DeathSequence, else SettingsDialog
  const char* held;
  const char* answers;
  const char* waiting;
  const char* after;
  std::function<void(const Game&)> check;
};

TEST(HeldKeys, AHeldKeyAnswersNoQuestionUntilPressedAgain) {
  const HeldCase cases[] = {
      {"game over", true, "8", "", "【ＧＡＭＥ　ＯＶＥＲ】", "y",
       [](const Game& g) { EXPECT_EQ(g.PlayerHp, 100); }},
      {"continue question", true, "Y", "", "【ＣＯＮＴＩＮＵＥ？】", "",
       [](const Game& g) { EXPECT_EQ(g.PlayerHp, 100); }},
      {"settings page 1", false, "2", "", "壁の描画方式(1～2)", "15",
       [](const Game& g) { EXPECT_EQ(g.WallMode, 1); }},
      {"settings page 2", false, "2", "1", "キー操作方法(1～2)", "5",
       [](const Game& g) { EXPECT_EQ(g.KeyMode, 1); }},
      {"settings page 3", false, "7", "11", "動作速度選択(0～9)", "",
       [](const Game& g) { EXPECT_EQ(g.Speed, 14); }},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play;
    Game& g = play.game;
    auto& host = play.rig.host;
    g.KeyMode = 1;
    g.Bgm.StartFloorMusic(1);  // the frame after the dialog waits for it
    // The death's first key is the held one itself: pressed after the
    // spin, it dismisses "game over" and is still down at the question.
    const double down = c.death && std::string(c.held) == "Y" ? 1.0 : 0.0;
    host.AddHeldKey(down, 3.0, Sjis(c.held));
    double t = 1.0;
    for (const char* k = c.answers; *k; ++k, t += 0.5) host.AddKeys(t, std::string(1, *k));
    std::string shown;
    host.AddAction(2.5, [&](Platform& p) { shown = RowText(p.screen, 12, c.death ? 30 : 32); });
    host.AddKeys(3.5, Sjis(c.held));
    t = 4.0;
    for (const char* k = c.after; *k; ++k, t += 0.5) host.AddKeys(t, std::string(1, *k));
    host.SetTimeLimit(10);
    try {
      if (c.death) {
        g.PlayerHp = 0;
        g.DeathSequence();
      } else {
        host.WaitTick();  // the held key is down before the dialog opens
        g.SettingsDialog();
      }
    } catch (const ProgramSwitch& s) {
      ADD_FAILURE() << "a held key gave up the game: " << s.name;
      continue;
    }
    EXPECT_EQ(shown, Sjis(c.waiting));
    c.check(g);
  }
}

// Hold-to-move, the walk key held through a death: the player walks by the
// key's repeat, dies, and "game over" then waits for a fresh key instead of
// the repeat answering it and the continue question after it.
TEST(HeldKeys, AWalkKeyHeldThroughADeathLeavesGameOverWaiting) {
  PlayRig play;
  Game& g = play.game;
  auto& host = play.rig.host;
  g.KeyMode = 1;
  g.Bgm.StartFloorMusic(1);
  host.AddHeldKey(0.0, 9.0, "8");
  int16_t walked_to = 0;
  host.AddAction(1.5, [&](Platform&) {
    walked_to = g.PlayerY;
    g.PlayerHp = 0;  // as if the enemies got the player
  });
  std::string shown;
  host.AddAction(8.0, [&](Platform& p) { shown = RowText(p.screen, 12, 30); });
  host.SetTimeLimit(8.5);
  EXPECT_EQ(g.PlayFloor(), Game::FloorPhase::Death);
  EXPECT_GT(walked_to, 150 + 16);  // more than the first press's step
  EXPECT_THROW(g.DeathSequence(), HostStop);
  EXPECT_EQ(shown, Sjis("【ＧＡＭＥ　ＯＶＥＲ】"));
}

}  // namespace
}  // namespace veld
