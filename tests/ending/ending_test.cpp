// The ending's routines one by one: the launch check, the music handler, the
// fades' arithmetic, the scene table and the final wait.
#include "ending/ending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/music_file.h"
#include "ending/ending_texts.h"
#include "platform/colour.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/ending/ending_rig.h"
#include "tests/support/fatal_error.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::ErrorOf;
using test::RowText;

// --- The launch check ------------------------------------------------------

TEST(EndingLaunch, AnyFlagButOneStartsTheTitleAndLeavesTheFileAsItWas) {
  for (const char* cfg : {"1\r\n0\r\n6\r\n0\r\n", "1\r\n0\r\n6\r\n2\r\n", " 13 , 1, 4,7"}) {
    test::EndingRig rig;
    rig.dir.Put("VELDRAKE.CFG", cfg);
    try {
      rig.ending->StartUp();
      ADD_FAILURE() << "the ending started with " << cfg;
    } catch (const ProgramSwitch& s) {
      EXPECT_EQ(s.name, "VELDOPEN");
    }
    EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), cfg);
    EXPECT_EQ(rig.host.PlayTicks(), 0u) << "nothing waits before the hand-over";
  }
}

TEST(EndingLaunch, FlagOneIsRewrittenToZeroWithTheSettingsKept) {
  test::EndingRig rig;
  rig.ending->StartUp();
  EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), "1\r\n0\r\n6\r\n0\r\n");
}

TEST(EndingLaunch, AMissingConfigurationOrMusicFileIsFileNotFound) {
  test::EndingRig no_cfg;
  std::filesystem::remove(no_cfg.dir / "VELDRAKE.CFG");
  EXPECT_EQ(ErrorOf([&] { no_cfg.ending->StartUp(); }), 53);
  test::EndingRig no_bgm;
  std::filesystem::remove(no_bgm.dir / "VELDRAKE.BGM");
  EXPECT_EQ(ErrorOf([&] { no_bgm.ending->StartUp(); }), 53);
}

// --- Start-up ----------------------------------------------------------------

TEST(EndingStartUp, PictureThreeFadesInToPointNineThenTheMusicIsOn) {
  test::EndingRig rig;
  rig.ending->StartUp();
  const Screen& screen = rig.platform.screen;
  EXPECT_EQ(screen.ActivePage(), 0);
  EXPECT_EQ(screen.VisiblePage(), 0);
  EXPECT_EQ(rig.ending->PictureColours, kPicturePalettes[3]);
  // The last factor of the single-precision sum is 0.90000010: entry 15
  // (F, F, E) shows 14, 14, 13, a level above 0.9's 13, 13, 13.
  EXPECT_EQ(screen.PaletteValue(15), PackedColour(14, 14, 13));
  EXPECT_EQ(rig.platform.music.EventState(), MusicEventState::On);
  EXPECT_EQ(rig.ending->EndingStep, 0);
  EXPECT_EQ(rig.ending->SceneState, 0);
  // Ten eighth-second rests, and the queue holds the short rest that starts the music.
  EXPECT_GE(rig.host.PlayTicks(), 10u * 75);
  EXPECT_EQ(rig.platform.music.CountedWaiting() + (rig.platform.music.QueueLength() > 0), 1);
}

TEST(EndingStartUp, TheFadeInsSinglePrecisionSumRunsTenTimesEndingAbovePointNine) {
  std::vector<float> factors;
  for (float f = 0; f <= 1; f += 0.1f) factors.push_back(f);
  ASSERT_EQ(factors.size(), 10u);
  EXPECT_EQ(factors.back(), 0.90000010f);
  EXPECT_GT(factors.back(), 0.9f);
}

// --- SetFade -----------------------------------------------------------------

TEST(EndingFade, EachProductIsRoundedFromItsExactValueHalvesToEven) {
  struct Case {
    float f;
    int16_t component;
    int want;
  };
  const Case cases[] = {
      {0.9f, 15, 13},         // 0.9 in single precision lies below 0.9
      {0.90000010f, 15, 14},  // where the fade-in stops
      {0.5f, 15, 8},          // 7.5 to the even 8
      {0.5f, 5, 2},           // 2.5 to the even 2
      {0.5f, 3, 2},           // 1.5 to the even 2
      {0.1f, 15, 2},          // 1.5000000223 is above the half
      {0.0f, 15, 0},         {1.0f, 15, 15},
  };
  test::EndingRig rig;
  for (const Case& c : cases) {
    rig.ending->PictureColours.fill({c.component, 0, c.component});
    rig.ending->PictureColours[7] = {0, c.component, 0};
    rig.ending->SetFade(c.f);
    EXPECT_EQ(rig.platform.screen.PaletteValue(0), PackedColour(c.want, 0, c.want))
        << c.f << " x " << c.component;
    EXPECT_EQ(rig.platform.screen.PaletteValue(7), PackedColour(0, c.want, 0))
        << c.f << " x " << c.component;
  }
}

TEST(EndingFade, TheFadeOutOfPictureThreeStartsAtPointNineOneLevelBelowTheFadeIn) {
  test::EndingRig rig;
  rig.ending->StartUp();
  const int after_fade_in = rig.platform.screen.PaletteValue(15);
  rig.ending->EndingStep = 32;
  rig.ending->SceneState = 0;
  // The first pass of the fade-out sets (410 - 320) / 100.
  rig.ending->SetFade((410 - 10 * rig.ending->EndingStep) / 100);
  EXPECT_EQ((410 - 10 * rig.ending->EndingStep) / 100, 0.9f);
  EXPECT_EQ(after_fade_in, 0xEED);
  EXPECT_EQ(rig.platform.screen.PaletteValue(15), 0xDDD);
}

// --- The music handler ---------------------------------------------------------

class HandlerTest : public ::testing::Test {
 protected:
  HandlerTest() {
    for (int t = 1; t <= kTunes; ++t)
      for (int j = 1; j <= kChunksPerTune; ++j) rig.ending->MusicChunks[t][j] = "c   ";
    rig.platform.music.PlayMusic("t120l8mb");
  }
  Music& music() { return rig.platform.music; }
  test::EndingRig rig;
};

TEST_F(HandlerTest, StepsRunThroughTheTunesInOrderAndStopAfter255Chunks) {
  rig.ending->MusicChunks[1][1] = "d   ";
  rig.ending->MusicChunks[2][1] = "e   ";
  rig.ending->MusicChunks[4][63] = "f   ";
  rig.ending->MusicChunks[4][64] = "g   ";
  const struct {
    float step;
    int frequency;
  } cases[] = {{0, NoteFrequency(4, 2)}, {64, NoteFrequency(4, 4)}, {254, NoteFrequency(4, 5)}};
  for (const auto& c : cases) {
    rig.platform.Reset();
    music().PlayMusic("t120l8mb");
    rig.ending->EndingStep = c.step;
    rig.ending->PlayNextChunk();
    ASSERT_GE(music().QueueLength(), 1) << c.step;
    EXPECT_EQ(music().QueueEntryAt(0).frequency, c.frequency) << c.step;
    EXPECT_EQ(rig.ending->EndingStep, c.step + 1);
    EXPECT_EQ(rig.ending->MusicDone, 0);
  }
  rig.platform.Reset();
  rig.ending->PlayNextChunk();  // at 255: chunk 64 of tune 4 never plays
  EXPECT_EQ(music().QueueLength(), 0);
  EXPECT_EQ(rig.ending->EndingStep, 255);
  EXPECT_EQ(rig.ending->MusicDone, 1);
}

TEST_F(HandlerTest, AChunkWithoutANoteOrRestIsFollowedByADefaultLengthRest) {
  rig.ending->MusicChunks[1][5] = "o3  ";
  rig.ending->EndingStep = 4;
  rig.ending->PlayNextChunk();
  ASSERT_EQ(music().QueueLength(), 1);
  const QueueEntry rest = music().QueueEntryAt(0);
  EXPECT_TRUE(rest.counted);
  EXPECT_EQ(rest.frequency, 0);
  EXPECT_EQ(rest.duration, PlayTicksOf(96000 / (120 * 8)));  // an eighth at tempo 120
  EXPECT_EQ(rig.ending->EndingStep, 5);
}

TEST_F(HandlerTest, ASilentChunkDoesNotHangTheShow) {
  for (int t = 1; t <= kTunes; ++t)
    for (int j = 1; j <= kChunksPerTune; ++j) rig.ending->MusicChunks[t][j] = "    ";
  music().OnMusicQueueLow(1, [this] { rig.ending->PlayNextChunk(); });
  music().MusicEventOn();
  music().PlayMusic("p64");
  rig.host.SetTimeLimit(600);
  while (rig.ending->MusicDone == 0) rig.platform.WaitEvents();
  EXPECT_EQ(rig.ending->EndingStep, 255);
}

// --- The scene table ---------------------------------------------------------

std::string Caption(int block, bool line_b) {
  return Sjis(
      kEndingCatalogue[static_cast<size_t>(CaptionText(block, line_b))].text[Language::Japanese]);
}

// The line as its row shows it: from column (80 - bytes) div 2.
std::string CentredRow(int block, bool line_b) {
  const std::string text = Caption(block, line_b);
  std::string row(static_cast<size_t>((80 - static_cast<int>(text.size())) / 2 - 1), ' ');
  row += text;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    rig.ending->ShowPicture(3);
    rig.ending->SetFade(0.9f);
  }
  // One pass at a fixed step: the handler does not run, so every fade
  // loop of the rows that fire must already be over.
  void PassAt(float step, int state) {
    rig.ending->EndingStep = step;
    rig.ending->SceneState = state;
    rig.ending->RunScenePass();
  }
  const Screen& screen() { return rig.platform.screen; }
  test::EndingRig rig;
};

TEST_F(SceneTest, RowsFireInTableOrderSeveralInOnePass) {
  struct Case {
    float step;
    int from, to;
    int visible;
    int block;    // shown on the text layer; 0 none
    int picture;  // in page 0, at factor 0 when `dark`
    bool dark;
  };
  const Case cases[] = {
      {31, 0, 0, 0, 0, 3, false},  // not yet: the step must pass 31
      {41, 0, 1, 1, 1, 3, false},  // at 41 the fade-out has no pass left
      {42, 0, 2, 1, 1, 1, true},   // rows 0 and 1
      {106, 0, 5, 1, 2, 4, true},  // rows 0 to 4 in one pass
      {106, 2, 5, 1, 2, 4, true},
      {137, 5, 6, 0, 0, 3, false},   // the page's picture in at full; the fade-out waits for 159
      {230, 7, 10, 1, 4, 2, false},  // picture 2 loaded, in and out with no pass left
      {254, 10, 10, 0, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " from state " << c.from);
    rig.platform.screen.SetScreenPages(0, 0);
    rig.platform.screen.ClearScreen(ClearKind::Text);
    rig.ending->ShowPicture(3);
    PassAt(c.step, c.from);
    EXPECT_EQ(rig.ending->SceneState, c.to);
    if (c.from == c.to) continue;
    EXPECT_EQ(screen().VisiblePage(), c.visible);
    EXPECT_EQ(RowText(screen(), 10), c.block ? CentredRow(c.block, false) : "");
    EXPECT_EQ(RowText(screen(), 14), c.block ? CentredRow(c.block, true) : "");
    EXPECT_EQ(rig.ending->PictureColours, kPicturePalettes[c.picture]);
    if (c.dark) {
      EXPECT_EQ(screen().PaletteValue(15), 0);
    }
  }
}

TEST_F(SceneTest, APictureFadesInAtTheTableStepsAndEndsAtFullBrightness) {
  PassAt(42, 0);  // block 1 shown, picture 1 loaded dark
  ASSERT_EQ(rig.ending->SceneState, 2);
  // Each pass of the fade-in sets (10 * step - 620) / 100; the handler's
  // eighth notes advance the step, none of them during the flip to page 0.
  std::vector<int> seen;
  rig.platform.music.OnMusicQueueLow(1, [&] {
    seen.push_back(rig.platform.screen.PaletteValue(6));  // F, F, F at full
    rig.ending->EndingStep += 1;
    rig.platform.music.PlayMusic("t120l8mbc");
  });
  rig.platform.music.MusicEventOn();
  rig.platform.music.PlayMusic("t120l8mbp8c");
  PassAt(63, 2);
  EXPECT_EQ(rig.ending->SceneState, 3);
  EXPECT_EQ(screen().VisiblePage(), 0);
  EXPECT_EQ(RowText(screen(), 10), "");
  EXPECT_EQ(screen().PaletteValue(6), 0xFFF);
  // Factors 0.1 ... 0.9 of 15, rounded from the exact single-precision
  // products: 0.3 lies above 0.3 (4.50000018 gives 5), 0.5 is exact (7.5 to
  // the even 8), 0.7 lies below (10.4999998 gives 10).
  const std::vector<int> levels = {2, 3, 5, 6, 8, 9, 10, 12, 13};
  std::vector<int> want;
  for (int l : levels) want.push_back(l * 273);
  ASSERT_GE(seen.size(), want.size());
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 9), want);
}

TEST(EndingCaptions, LinesAreCentredByTheirShiftJisBytes) {
  // "- Thanks -" has 10 bytes; the teaser 34, its full-width digit counting two.
  EXPECT_EQ(CentredRow(3, false), std::string(34, ' ') + "- Thanks -");
  EXPECT_EQ(Caption(4, true).size(), 34u);
  EXPECT_EQ(CentredRow(4, true).find("To be"), 22u + 3);
}

// --- The final wait --------------------------------------------------------------

int32_t Clock(int h, int m, int s) { return ((h * 60 + m) * 60 + s) * 100; }

TEST(EndingFinalWait, FiveSecondsAlsoAcrossMidnightOrAtOnceForAWaitingKey) {
  struct Case {
    const char* what;
    int32_t clock;
    bool key;
    double low, high;  // seconds waited
  };
  const Case cases[] = {
      {"midday", Clock(12, 0, 0), false, 5.0, 5.05},
      {"over midnight", Clock(23, 59, 58), false, 5.0, 5.05},
      {"just before midnight", Clock(23, 59, 55), false, 5.0, 5.05},
      {"a key already waiting", Clock(12, 0, 0), true, 0, 0.01},
  };
  for (const Case& c : cases) {
    test::EndingRig rig(c.clock);
    if (c.key) rig.platform.system.PushKey("x");
    rig.host.SetTimeLimit(60);
    rig.ending->WaitForKeyOrTimeout();
    const double waited = static_cast<double>(rig.host.PlayTicks()) / HeadlessHost::kTicksPerSecond;
    EXPECT_GE(waited, c.low) << c.what;
    EXPECT_LE(waited, c.high) << c.what;
  }
}

}  // namespace
}  // namespace veld
