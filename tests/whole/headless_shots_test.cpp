/*
 * Checks which refresh a scheduled shot captures and what happens to shots that come too late or
 * cannot be saved. Shots are queued first, then RunUntil drives the platform until the host stops
 * it, and the PNG files and the schedule's taken and written marks are read afterwards. A single
 * palette change between two refreshes tells the displayed picture from the screen's newer state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_shots.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"
#include "tests/whole/picture.h"

namespace veld {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRed = 0xFF0000;
constexpr double kTick = 1.0 / HeadlessHost::kTicksPerSecond;

// Colour 0 turns red at play tick 12, between the refreshes of ticks 10 and
// 20; the display shows it from the refresh at tick 20 on.
class ShotTiming : public ::testing::Test {
 protected:
  void SetUp() override { platform.Reset(); }

  void RunUntil(double seconds) {
    host.SetTimeLimit(seconds);
    // The waits end when the host throws HostStop at the time limit; a limit before tick 12 would
    // leave the palette unchanged.
    try {
      while (host.PlayTicks() < 12) platform.WaitEvents();
      platform.screen.SetPalette(0, 0x0F0);
      for (;;) platform.WaitEvents();
    } catch (const HostStop&) {}
  }
  uint32_t Corner(const char* name) const { return testing::ReadPng(dir / name).Rgb(0, 0); }

  test::TempDir dir{"shots"};
  HeadlessHost host;
  Platform platform{host};
  ShotSchedule shots{host};
};

TEST_F(ShotTiming, ShowsThePictureOfTheLastRefresh) {
  shots.Add(11 * kTick, dir / "before.png");
  shots.Add(15 * kTick, dir / "changed-unshown.png");
  shots.Add(20 * kTick, dir / "refresh.png");
  shots.Add(27 * kTick, dir / "after.png");
  RunUntil(0.1);
  EXPECT_EQ(Corner("before.png"), 0u);
  EXPECT_EQ(Corner("changed-unshown.png"), 0u);
  EXPECT_EQ(Corner("refresh.png"), kRed);
  EXPECT_EQ(Corner("after.png"), kRed);
  for (const ShotSchedule::Shot& shot : shots.Shots()) {
    EXPECT_TRUE(shot.taken) << shot.file;
    EXPECT_TRUE(shot.written) << shot.file;
  }
}

TEST_F(ShotTiming, TimeNeverReachedWritesNothing) {
  shots.Add(0.5, dir / "late.png");
  // No directory of that name exists, so this shot is taken in time but not saved, while the one
  // above lies beyond the 0.1 s run.
  shots.Add(0.05, dir / "unwritable" / "x.png");
  RunUntil(0.1);
  ASSERT_EQ(shots.Shots().size(), 2u);
  EXPECT_FALSE(shots.Shots()[0].taken);
  EXPECT_FALSE(dir.Exists("late.png"));
  EXPECT_TRUE(shots.Shots()[1].taken);
  EXPECT_FALSE(shots.Shots()[1].written);
}

}  // namespace
}  // namespace veld
