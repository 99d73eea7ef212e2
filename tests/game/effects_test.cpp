// Palette effects and the moving walls of the last floors: values from the
// base palette, the entries each effect leaves alone, and the effect state
// that carries over from one call, and one floor, to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/core/arith.h"
#include "game/core/game.h"
#include "tests/game/game_rig.h"

namespace veld {
namespace {

using test::GameRig;

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() {
    g.BuildTables();
    g.PaletteTable[13] = {15, 0, 15};
  }
  // Every palette entry as the hardware holds it.
  std::vector<int> Hardware() const {
    std::vector<int> v;
    for (int i = 0; i < 16; ++i) v.push_back(rig.platform.screen.PaletteValue(i));
    return v;
  }
  GameRig rig;
  Game& g = *rig.game;
};

struct ShadeCase {
  const char* name;
  std::function<void(Game&)> effect;
  int last_changed;               // entries after it keep their old value
  std::function<int(int)> shade;  // one component; -1 where green is forced
};

TEST_F(EffectsTest, EachEffectShadesItsEntriesFromTheBasePaletteOnly) {
  const ShadeCase cases[] = {
      {"dim rounds down", [](Game& x) { x.DimPalette(); }, 13, [](int c) { return c / 2; }},
      {"bright doubles up to 15", [](Game& x) { x.FlashBright(); }, 13,
       [](int c) { return c * 2 > 15 ? 15 : c * 2; }},
      {"hit forces green", [](Game& x) { x.FlashHit(); }, 15, [](int) { return -1; }},
      {"restore", [](Game& x) { x.RestorePalette(); }, 15, [](int c) { return c; }},
  };
  const auto base = g.PaletteTable;
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 16; ++i) rig.platform.screen.SetPalette(i, 0x123);
    c.effect(g);
    for (int i = 0; i < 16; ++i) {
      const PaletteEntry& e = base[i];
      int want = 0x123;
      if (i <= c.last_changed)
        want = c.shade(0) == -1 ? PackedColour(15, e.R, e.B)
                                : PackedColour(c.shade(e.G), c.shade(e.R), c.shade(e.B));
      EXPECT_EQ(rig.platform.screen.PaletteValue(i), want) << "entry " << i;
    }
    EXPECT_EQ(g.PaletteTable, base);
    EXPECT_EQ(g.PaletteDirty, 0);
  }
}

TEST_F(EffectsTest, DimAndBrightEdgeComponents) {
  g.PaletteTable[1] = {15, 1, 7};
  g.PaletteTable[2] = {8, 0, 15};
  g.DimPalette();
  EXPECT_EQ(rig.platform.screen.PaletteValue(1), PackedColour(7, 0, 3));
  g.FlashBright();
  EXPECT_EQ(rig.platform.screen.PaletteValue(1), PackedColour(15, 2, 14));
  EXPECT_EQ(rig.platform.screen.PaletteValue(2), PackedColour(15, 0, 15));
}

// The level runs 74, 78, ... 98, 98, 94, ... 50, 50, 54 ...: entry 7 has the
// components F, E, E, so its green is floor(15 * L / 100).
TEST_F(EffectsTest, PulseIsATriangleWaveHeldTwoFramesAtEachEnd) {
  const int levels[] = {74, 78, 82, 86, 90, 94, 98, 98, 94, 90, 86, 82, 78, 74,
                        70, 66, 62, 58, 54, 50, 50, 54, 58, 62, 66, 70, 74};
  for (int level : levels) {
    g.PulsePalette();
    EXPECT_EQ(g.Effects.PulseLevel, static_cast<float>(level));
    EXPECT_EQ(rig.platform.screen.PaletteValue(7),
              PackedColour(15 * level / 100, 14 * level / 100, 14 * level / 100));
  }
}

TEST_F(EffectsTest, PulseLeavesFourteenAndFifteenAndResumesWhereItStopped) {
  rig.platform.screen.SetPalette(14, 0x111);
  rig.platform.screen.SetPalette(15, 0x222);
  for (int n = 0; n < 3; ++n) g.PulsePalette();  // 74, 78, 82: "floor 2"
  EXPECT_EQ(rig.platform.screen.PaletteValue(14), 0x111);
  EXPECT_EQ(rig.platform.screen.PaletteValue(15), 0x222);
  g.RestorePalette();  // the floors between run no pulse
  g.PulsePalette();    // "floor 4" goes on at 86
  EXPECT_EQ(g.Effects.PulseLevel, 86.0f);
}

TEST_F(EffectsTest, ColourThirteenFollowsThreePhasesOnly) {
  const auto before = Hardware();
  g.CycleColour13();
  // Phases 3, 5, 7: floor(6.5 sin) + 9 is 9 for all three small angles.
  EXPECT_EQ(rig.platform.screen.PaletteValue(13), PackedColour(9, 9, 9));
  for (int n = 1; n < 30; ++n) g.CycleColour13();  // phases 90, 150, 210
  auto c = [&](int deg) { return static_cast<int>(std::floor(6.5f * g.SinTable[deg])) + 9; };
  EXPECT_EQ(rig.platform.screen.PaletteValue(13), PackedColour(c(90), c(150), c(210)));
  EXPECT_EQ(c(90), 15);
  for (int n = 0; n < 90; ++n) g.CycleColour13();  // 360 + 0, 600 - 360, ...
  EXPECT_EQ(g.Effects.Phase1, 0.0f);
  EXPECT_EQ(g.Effects.Phase2, 240.0f);
  const auto after = Hardware();
  for (int i = 0; i < 16; ++i)
    if (i != 13) {
      EXPECT_EQ(after[i], before[i]) << "entry " << i;
    }
}

// The walls rise and fall between 50 and 70 over 36 frames; floor 6 goes on
// with the phase floor 5 left.
TEST_F(EffectsTest, WaveMovesAllTopsTogetherAndKeepsItsPhase) {
  g.PlayerX = 150;
  g.PlayerY = 150;
  g.PlayerHeading = 0;
  const int tops[] = {60, 62, 63, 65};  // round(60 + 10 sin W), W = 0, 10, 20, 30
  for (int t : tops) {
    g.WaveVertices();
    for (int n = 0; n < kViewVertices; n += 33) {
      EXPECT_EQ(g.ViewVertices.Top[n], t);
      EXPECT_EQ(g.ViewVertices.Bottom[n], 0);
    }
  }
  // Heading 0: the lattice as it is, less the in-cell offset (50, 50).
  EXPECT_EQ(g.ViewVertices.X[54], -50);
  EXPECT_EQ(g.ViewVertices.Y[54], 50);
  EXPECT_EQ(g.Effects.WavePhase, 40.0f);
}

TEST_F(EffectsTest, SwirlStartsItsOwnPhasesOnceAndWobblesEveryCorner) {
  g.PlayerX = 150;
  g.PlayerY = 150;
  g.PlayerHeading = 0;
  g.WaveVertices();
  g.WaveVertices();   // W = 20
  g.SwirlVertices();  // first call: W back to 0, V = 45
  const float s0 = g.SinTable[0], c0 = g.CosTable[45];
  EXPECT_EQ(g.ViewVertices.X[0], Rounded(-400.0f + 3.0f * s0 - 50.0f));
  EXPECT_EQ(g.ViewVertices.Y[0], Rounded(-400.0f + 3.0f * c0 - 50.0f));
  EXPECT_EQ(g.ViewVertices.Top[0], 60);
  EXPECT_EQ(g.ViewVertices.Bottom[0], Rounded(10.0f * c0));  // 7
  // Point 1 has W = 22 and V = 65.
  EXPECT_EQ(g.ViewVertices.Top[1], Rounded(60.0f + 10.0f * g.SinTable[22]));
  EXPECT_EQ(g.ViewVertices.Bottom[1], Rounded(10.0f * g.CosTable[65]));
  // 100 steps of 22 and 20 degrees: 2200 = 6 * 360 + 40, 45 + 2000 = 5 * 360 + 245.
  EXPECT_EQ(g.Effects.WavePhase, 40.0f);
  EXPECT_EQ(g.Effects.SwirlPhase, 245.0f);
  g.SwirlVertices();  // not the first call: the phases go on
  EXPECT_EQ(g.Effects.WavePhase, 80.0f);
  EXPECT_EQ(g.Effects.SwirlPhase, 85.0f);
}

}  // namespace
}  // namespace veld
