// The whole ending in virtual time: what the display shows from the start to
// the farewell, at the music steps of the scene table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ending/ending.h"
#include "platform/errors.h"
#include "platform/sjis.h"
#include "tests/ending/ending_rig.h"
#include "tests/ending/what_is_shown.h"
#include "tests/support/text_rows.h"

namespace veld {
namespace {

using test::RowText;

struct Sight {
  std::string what;
  float step;     // EndingStep when first seen
  uint64_t tick;  // play tick when first seen
};

struct ShowRun {
  std::vector<Sight> sights;
  bool ended = false;
  uint64_t end_tick = 0;
  uint64_t black_tick = 0;  // when the congratulation's background reached black
  std::string farewell;
};

ShowRun RunShow(test::EndingRig& rig) {
  ShowRun run;
  rig.host.SetRefreshHook([&](Platform& p) {
    const std::string what = test::WhatIsShown(*rig.ending, p.screen);
    if (rig.ending->MusicDone == 1 && p.screen.PaletteValue(0) == 0 && run.black_tick == 0)
      run.black_tick = rig.host.PlayTicks();
    if (run.sights.empty() || run.sights.back().what != what)
      run.sights.push_back({what, rig.ending->EndingStep, rig.host.PlayTicks()});
  });
  rig.host.SetTimeLimit(3600);
  try {
    rig.ending->Run();
  } catch (const ProgramEnd&) {
    run.ended = true;
  }
  run.end_tick = rig.host.PlayTicks();
  run.farewell = RowText(rig.platform.screen, 1);
  return run;
}

double Seconds(uint64_t ticks) {
  return static_cast<double>(ticks) / HeadlessHost::kTicksPerSecond;
}

TEST(EndingShow, PicturesAndBlocksFollowTheSceneTableThenTheCongratulationAndTheFarewell) {
  test::EndingRig rig;
  const ShowRun run = RunShow(rig);
  ASSERT_TRUE(run.ended);
  // Picture 3 is loaded behind the blank page 1.
  const std::vector<std::pair<std::string, float>> want = {
      {"blank", 0},     {"picture 3", 0},        {"block 1", 41},  {"picture 1", 63},
      {"block 2", 105}, {"picture 4", 127},      {"block 3", 169}, {"picture 2", 190},
      {"block 4", 229}, {"congratulation", 255}, {"blank", 255},
  };
  std::vector<std::pair<std::string, float>> got;
  for (const Sight& s : run.sights) got.emplace_back(s.what, s.step);
  EXPECT_EQ(got, want);
  EXPECT_EQ(run.farewell, Sjis("おつかれさまでした...。"));
  EXPECT_EQ(rig.ending->EndingStep, 255);
  EXPECT_EQ(rig.ending->MusicDone, 1);
  EXPECT_EQ(rig.ending->SceneState, 10);
  EXPECT_EQ(rig.dir.Get("VELDRAKE.CFG"), "1\r\n0\r\n6\r\n0\r\n");
  // The farewell follows the five-second wait; both pages are cleared.
  ASSERT_NE(run.black_tick, 0u);
  EXPECT_GE(Seconds(run.end_tick - run.black_tick), 5.0);
  EXPECT_LT(Seconds(run.end_tick - run.black_tick), 5.1);
  for (int page = 0; page <= 1; ++page)
    for (int y = 0; y < 400; y += 7) ASSERT_EQ(rig.platform.screen.Pixel(page, 320, y), 0);
  ::testing::Test::RecordProperty("virtual_seconds", static_cast<int>(Seconds(run.end_tick)));
}

TEST(EndingShow, KeysTypedDuringTheShowStayAndEndTheFinalWaitAtOnce) {
  test::EndingRig rig;
  rig.host.AddKeys(30, "xy");
  const ShowRun run = RunShow(rig);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.sights.size(), 11u) << "the keys did not cut the show short";
  EXPECT_EQ(run.sights[9].what, "congratulation");
  // The key ends the wait as soon as the background is black.
  ASSERT_NE(run.black_tick, 0u);
  EXPECT_LT(Seconds(run.end_tick - run.black_tick), 0.05);
  EXPECT_EQ(rig.platform.system.KeysWaiting(), 1u);
}

TEST(EndingShow, TheCongratulationFadesFromWhiteToBlackInSixteenSteps) {
  test::EndingRig rig;
  std::vector<int> backgrounds;
  rig.host.SetTickHook([&](Platform& p) {
    if (rig.ending->MusicDone == 0) return;
    const int v = p.screen.PaletteValue(0);
    if (backgrounds.empty() || backgrounds.back() != v) backgrounds.push_back(v);
  });
  RunShow(rig);
  std::vector<int> want;
  for (int s = 15; s >= 0; --s) want.push_back(s * 273);
  ASSERT_FALSE(backgrounds.empty());
  if (backgrounds.front() != 4095) backgrounds.erase(backgrounds.begin());  // picture 2's last fade
  EXPECT_EQ(backgrounds, want);
  EXPECT_EQ(rig.platform.music.EventState(), MusicEventState::Off);
}

}  // namespace
}  // namespace veld
