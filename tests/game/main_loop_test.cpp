// The main loop's passes: the key modes, the end-of-play tests in their
// order, quitting, the pause and the settings dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/game/play_rig.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::PlayRig;
using test::RowText;
using Phase = Game::FloorPhase;

// One press of "8" is queued for three passes. The player starts at y 150 and a step is 16, so
// mode 0 repeats the remembered key on each pass (150 + 3 * 16 = 198), while mode 1 steps only on
// the pass that receives it (166).
TEST(MainLoop, KeyModeZeroKeepsActingOnTheLastKeyKeyModeOneOnlyOnDeliveredKeys) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    PlayRig play;
    Game& g = play.game;
    g.KeyMode = static_cast<int16_t>(mode);
    play.platform().system.PushKey("8");
    for (int n = 0; n < 3; ++n) ASSERT_EQ(g.MainLoopPass(), std::nullopt);
    EXPECT_EQ(g.PlayerY, mode == 0 ? 198 : 166);
  }
}

// Mode 0 would act on a remembered space in all four passes, as it does on a walking key. Slot 1
// taken and slot 2 still free show that just one shot left.
TEST(MainLoop, OneSpaceFiresOnceInKeyModeZero) {
  PlayRig play;
  Game& g = play.game;
  g.KeyMode = 0;
  g.PlayerWeapon = 2;  // no cooldown: only the cleared key stops a second shot
  play.platform().system.PushKey(" ");
  for (int n = 0; n < 4; ++n) g.MainLoopPass();
  EXPECT_EQ(g.ShotTable.State[1], 1);
  EXPECT_EQ(g.ShotTable.State[2], 0);
  EXPECT_EQ(g.PlayerY, 150);  // and the player stands still
}

// An empty `want` means that the pass ends with play going on.
struct EndCase {
  const char* name;
  int hp, knock, cleared;
  std::optional<Phase> want;
};

// Death needs both no health and no knock-back left. With hp 0 and a knock count of 2 the death
// test fails, so a cleared floor still ends as Complete; with a count of 0 death wins even at the
// goal.
TEST(MainLoop, DeathIsTestedBeforeTheFloorsEnd) {
  const EndCase cases[] = {
      {"dead and at the goal: death", 0, 0, 1, Phase::Death},
      {"still being knocked back: not yet", 0, 2, 0, std::nullopt},
      {"knocked back at the goal: the floor ends", 0, 2, 1, Phase::Complete},
      {"alive at the goal", 10, 0, 1, Phase::Complete},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play;
    Game& g = play.game;
    g.PlayerHp = static_cast<int16_t>(c.hp);
    g.KnockCount = static_cast<int16_t>(c.knock);
    g.FloorCleared = static_cast<int16_t>(c.cleared);
    // A leftover count, so that the 0 checked below can only come from the pass that completes the
    // floor.
    g.DrawList.Count = 5;
    EXPECT_EQ(g.MainLoopPass(), c.want);
    if (c.want == Phase::Complete) {
      EXPECT_EQ(g.DrawList.Count, 0);
    }
  }
}

TEST(MainLoop, EitherCaseOfEQuitsToTheTitleWithoutWritingTheFile) {
  for (const char* key : {"e", "E"}) {
    PlayRig play;
    play.platform().system.PushKey(key);
    try {
      play.game.MainLoopPass();
      ADD_FAILURE() << "no switch";
    } catch (const ProgramSwitch& s) {
      EXPECT_EQ(s.name, "VELDOPEN");
    }
    EXPECT_FALSE(play.rig.dir.Exists("VELDRAKE.CFG"));
  }
}

// A key typed before the pause ends it at once; "p" is not remembered as a
// walking key afterwards.
TEST(MainLoop, PauseHoldsTheMusicAndEndsOnAnyKey) {
  PlayRig play;
  Game& g = play.game;
  g.KeyMode = 0;
  g.Bgm.StartFloorMusic(1);
  play.platform().system.PushKey("p");
  // Both keys are queued before the pass: it takes "p" and the pause then takes "a". No later key
  // is scheduled that could end the wait.
  play.platform().system.PushKey("a");
  g.MainLoopPass();
  EXPECT_EQ(g.LastKey, "");
  EXPECT_EQ(RowText(play.screen(), 12, 38), "");  // blanked again
  EXPECT_EQ(play.platform().music.EventState(), MusicEventState::On);
  EXPECT_EQ(g.PaletteDirty, 1);
  g.MainLoopPass();
  EXPECT_EQ(g.PaletteDirty, 0);  // restored at the next pass
}

TEST(MainLoop, PauseShowsItsWordWhileWaiting) {
  PlayRig play;
  Game& g = play.game;
  std::string shown;
  // Read at 0.5 s, between the start of the pause and the key at 1.0 s that ends it, since the
  // word is blanked afterwards.
  play.rig.host.AddAction(0.5, [&](Platform& p) { shown = RowText(p.screen, 12, 38); });
  play.rig.host.AddKeys(1.0, "x");
  play.platform().system.PushKey("P");
  g.MainLoopPass();
  EXPECT_EQ(shown, "PAUSE!");
}

// The wants hold stored values, not typed digits. On page 1 "1" stores 13 and "2" stores 1; on
// page 2 "1" stores 0 and "2" stores 1; on page 3 a digit is stored doubled, so "7" gives 14, and
// a letter gives 0. Pages 1 and 2 pass over other keys: in "3a1" only the "1" answers.
struct SettingsCase {
  const char* name;
  int wall, key, speed;  // before
  const char* page1;     // keys delivered on each page
  const char* page2;
  const char* page3;
  int want_wall, want_key, want_speed;
  const char* file;
};

TEST(Settings, ThreePagesEachLeftOnlyByAnAnswerThenTheFileIsWritten) {
  const SettingsCase cases[] = {
      {"wireframe, hold, speed 7", 1, 0, 4, "3a1", "2", "7", 13, 1, 14, "13\r\n1\r\n14\r\n0\r\n"},
      {"paint, one press, a letter is the fastest", 13, 1, 8, "2", "x1", "x", 1, 0, 0,
       "1\r\n0\r\n0\r\n0\r\n"},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play;
    Game& g = play.game;
    g.WallMode = static_cast<int16_t>(c.wall);
    g.KeyMode = static_cast<int16_t>(c.key);
    g.Speed = static_cast<int16_t>(c.speed);
    g.Bgm.StartFloorMusic(1);  // the frame after the dialog waits for it
    std::string mark1, speed_shown;
    auto& host = play.rig.host;
    // Taken before the first answer at 0.5 s, so the star still marks the setting from before the
    // dialog: row 13 for wall mode 13, row 14 for mode 1.
    host.AddAction(0.4, [&](Platform& p) {
      mark1 = RowText(p.screen, c.wall == 13 ? 13 : 14, 32).substr(0, 1);
    });
    host.AddKeys(0.5, c.page1);
    host.AddKeys(1.0, c.page2);
    // Page 3 is open from the answer at 1.0 s until 1.5 s. It shows the old speed halved, so a
    // stored 8 reads " 4".
    host.AddAction(1.4, [&](Platform& p) { speed_shown = RowText(p.screen, 14, 47); });
    host.AddKeys(1.5, c.page3);
    play.platform().system.PushKey("s");
    g.MainLoopPass();
    EXPECT_EQ(mark1, "*");
    EXPECT_EQ(speed_shown, " " + std::to_string(c.speed / 2));
    EXPECT_EQ(g.WallMode, c.want_wall);
    EXPECT_EQ(g.KeyMode, c.want_key);
    EXPECT_EQ(g.Speed, c.want_speed);
    EXPECT_EQ(g.LastKey, "");
    EXPECT_EQ(play.rig.dir.Get("VELDRAKE.CFG"), c.file);
    for (int row : {10, 12, 13, 14}) EXPECT_EQ(RowText(play.screen(), row, 32), "") << row;
  }
}

}  // namespace
}  // namespace veld
