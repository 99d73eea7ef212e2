// The ending program run as a user runs it, through veld-run: the launch
// check, snapshots at the times the show reaches each scene, and the final
// wait across midnight.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/compose.h"
#include "platform/errors.h"
#include "tests/ending/ending_rig.h"
#include "tests/ending/what_is_shown.h"
#include "tests/whole/picture.h"
#include "tests/whole/run_rig.h"

namespace veld::testing {
namespace {

using ::testing::HasSubstr;

// One stretch of refreshes that show the same thing.
struct Phase {
  std::string what;
  // Both ends are inclusive, at 600 ticks a second.
  uint64_t first = 0, last = 0;  // play ticks
};

struct Timeline {
  std::vector<Phase> phases;
  // 0 means that black was never reached.
  uint64_t black_tick = 0;  // the congratulation's background has reached black
};

// The show in process, as veld-run plays it from 00:00:00.
Timeline WatchTheShow() {
  test::EndingRig rig;
  Timeline t;
  rig.host.SetRefreshHook([&](Platform& p) {
    const uint64_t tick = rig.host.PlayTicks();
    const std::string what = test::WhatIsShown(*rig.ending, p.screen);
    // A change of scene opens a phase and an unchanged one stretches the last, so a scene that
    // returns after a blank gets a second phase.
    if (t.phases.empty() || t.phases.back().what != what) t.phases.push_back({what, tick, tick});
    t.phases.back().last = tick;
    // Colour 0 counts only once the music is done, and the test against 0 keeps the first such
    // tick.
    if (rig.ending->MusicDone == 1 && p.screen.PaletteValue(0) == 0 && t.black_tick == 0)
      t.black_tick = tick;
  });
  try {
    // ProgramEnd is taken as a normal end; any other exception goes on and fails the test.
    rig.ending->Run();
  } catch (const ProgramEnd&) {}
  return t;
}

// What the display shows at each of the ticks, composed in process.
std::vector<std::vector<uint32_t>> ComposeAt(const std::vector<uint64_t>& ticks) {
  test::EndingRig rig;
  std::vector<std::vector<uint32_t>> frames;
  rig.host.SetRefreshHook([&](Platform& p) {
    // The ticks must ascend, and each must fall exactly on a refresh. One that is missed holds up
    // all after it, so fewer frames come back, which the caller checks.
    if (frames.size() < ticks.size() && rig.host.PlayTicks() == ticks[frames.size()]) {
      frames.emplace_back(Screen::kPageSize);
      ComposeRgba(p.screen, frames.back().data());
    }
  });
  try {
    rig.ending->Run();
  } catch (const ProgramEnd&) {}
  return frames;
}

// Tick 1230 gives "2.050". Rounding to a millisecond moves a time by at most 0.3 of a tick.
std::string Seconds(uint64_t tick) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(tick) / 600);
  return text;
}

// 8639800 gives "23:59:58.00"; the value must not be negative.
std::string ClockText(int32_t centis) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", centis / 360000, centis / 6000 % 60,
                centis / 100 % 60, centis % 100);
  return text;
}

class EndingRun : public GameDirRig {
 protected:
  void PutConfig(const std::string& cfg) { dir_.Put("VELDRAKE.CFG", cfg); }
};

TEST_F(EndingRun, WithoutLaunchFlagOneTheTitleStartsAtOnceAndTheFileIsUnchanged) {
  // The launch flag is the fourth value: 0 and 2 are both refused.
  for (const char* cfg : {"13\r\n0\r\n4\r\n0\r\n", "13\r\n0\r\n4\r\n2\r\n"}) {
    PutConfig(cfg);
    RunOutcome run = Run({"--until", "1", "--text", "out.txt", "VELDFINI"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, HasSubstr("veld-run: start VELDFINI\nveld-run: start VELDOPEN\n"));
    EXPECT_EQ(ReadFile(In("VELDRAKE.CFG")), cfg);
    EXPECT_EQ(TrimRight(ReadLines(In("out.txt"))[5]).find("-3D Shooting Game-"), 31u);
  }
}

TEST_F(EndingRun, SnapshotsAtTheComputedTimesShowTheShowInOrder) {
  const Timeline t = WatchTheShow();
  std::vector<std::string> order;
  std::vector<uint64_t> ticks;
  for (const Phase& p : t.phases) {
    if (p.what == "blank") continue;
    order.push_back(p.what);
    // ComposeAt wants exact refresh ticks, so the middle is rounded down to a multiple of 10: a
    // phase from 1200 to 1810 gives 1505, then 1500.
    ticks.push_back((p.first + p.last) / 2 / 10 * 10);  // a refresh in its middle
  }
  const std::vector<std::string> want = {"picture 3", "block 1",   "picture 1",
                                         "block 2",   "picture 4", "block 3",
                                         "picture 2", "block 4",   "congratulation"};
  ASSERT_EQ(order, want);
  const std::vector<std::vector<uint32_t>> frames = ComposeAt(ticks);
  // A tick without a frame would make frames[i] below run past the end.
  ASSERT_EQ(frames.size(), ticks.size());

  PutConfig(test::kHandOverConfig);
  std::vector<std::string> args;
  for (size_t i = 0; i < ticks.size(); ++i)
    args.insert(args.end(), {"--shot", Seconds(ticks[i]) + "=shot" + std::to_string(i) + ".png"});
  // No --until is given: the show has to end by itself.
  args.insert(args.end(), {"--text", "out.txt", "VELDFINI"});
  RunOutcome run = Run(args);
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: ended\n"));
  EXPECT_EQ(TrimRight(ReadLines(In("out.txt"))[0]), "おつかれさまでした...。");
  EXPECT_EQ(ReadFile(In("VELDRAKE.CFG")), "1\r\n0\r\n6\r\n0\r\n");
  for (size_t i = 0; i < ticks.size(); ++i) {
    const Picture shot = ReadPng(In("shot" + std::to_string(i) + ".png"));
    ASSERT_EQ(shot.width, 640u) << order[i];
    // Differing pixels are counted, so a wrong scene gives one failure and not thousands. The mask
    // drops the alpha byte of the composed word.
    int differing = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x)
        differing += shot.Rgb(x, y) != (frames[i][static_cast<size_t>(y * 640 + x)] & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << order[i] << " at " << Seconds(ticks[i]) << " s";
  }
}

// The start is worked back from the black tick, at 6 ticks a hundredth. Black at tick 60000 is 100
// s into the show, so the clock starts at 23:58:18 and midnight falls two seconds into the wait.
TEST_F(EndingRun, TheFinalWaitEndsAfterFiveSecondsAcrossMidnight) {
  const Timeline t = WatchTheShow();
  ASSERT_NE(t.black_tick, 0u);
  // The wait starts at 23:59:58.
  const int32_t start = 24 * 360000 - 200 - static_cast<int32_t>(t.black_tick / 6);
  PutConfig(test::kHandOverConfig);
  // This shot is asked for two seconds after the wait should be over, and the time the run ended
  // is read from the messages.
  const std::string late = Seconds(t.black_tick + 7 * 600);
  // The limit, a minute after black, stops a wait that midnight has upset; such a run would fail
  // the check for "ended".
  RunOutcome run = Run({"--clock", ClockText(start), "--until", Seconds(t.black_tick + 60 * 600),
                        "--shot", late + "=late.png", "VELDFINI"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: ended\n"));
  const size_t at = run.err.find("the run ended at ");
  ASSERT_NE(at, std::string::npos) << run.err;
  // 17 is the length of the text searched for, so the number starts right behind it.
  const double ended = std::stod(run.err.substr(at + 17));
  EXPECT_GE(ended, static_cast<double>(t.black_tick) / 600 + 5.0);
  EXPECT_LE(ended, static_cast<double>(t.black_tick) / 600 + 5.1);
}

TEST_F(EndingRun, StartedJustBeforeMidnightTheShowPlaysToTheFarewell) {
  PutConfig(test::kHandOverConfig);
  // Here midnight comes two seconds into the show itself, long before the final wait.
  RunOutcome run = Run({"--clock", "23:59:58", "--until", "600", "--text", "out.txt", "VELDFINI"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("veld-run: ended\n"));
  EXPECT_EQ(TrimRight(ReadLines(In("out.txt"))[0]), "おつかれさまでした...。");
}

}  // namespace
}  // namespace veld::testing
