// The common reaction to every hit on the player.
#include <gtest/gtest.h>

#include "game/core/game.h"
#include "platform/platform.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

TEST(HurtPlayer, LowersHpSetsTheKnockBackFlashesSoundsAndAsksForTheBar) {
  test::GameRig rig;
  Game& g = *rig.game;
  g.SetBasePalette();
  g.PlayerHp = 10;
  int tones = 0;
  rig.platform.music.SetQueueObserver([&](const QueueEntry& e) { tones += e.counted; });
  g.HurtPlayer(25, 8, 270);
  EXPECT_EQ(g.PlayerHp, -15);  // the bar clamps it later, not this
  EXPECT_EQ(g.KnockDir, 270);
  EXPECT_EQ(g.KnockCount, 8);
  EXPECT_EQ(g.PaletteDirty, 1);
  EXPECT_EQ(rig.platform.screen.PaletteValue(0), 0xF00);  // green forced
  EXPECT_EQ(tones, 19);
  EXPECT_EQ(g.HealthBarRedraw, 2);
}

}  // namespace
}  // namespace veld
