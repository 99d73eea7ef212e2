// The browser's play tick: one tick per 80 samples Web Audio asks for, the
// page's clock by absolute deadlines while there is no audio, and no burst
// of music when the audio stops or starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/host/web/web_ticker.h"
#include "platform/platform.h"

namespace veld {
namespace {

class WebTickerTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Platform platform{host};
  WebTicker ticker{platform.music};
  std::vector<float> out = std::vector<float>(4096, 1.0f);

  void Fill(int n, double now_ms) { ticker.Fill(out.data(), n, now_ms); }
};

TEST_F(WebTickerTest, OneTickStartsEachSliceOf80Samples) {
  struct Step {
    int samples;
    uint64_t ticks_after;
  };
  // Requests of any size: a slice straddles two of them.
  for (const Step s : {Step{1, 1}, Step{79, 1}, Step{1, 2}, Step{512, 8}, Step{48, 9}, Step{1, 9},
                       Step{798, 18}, Step{1, 19}}) {
    Fill(s.samples, 0);
    EXPECT_EQ(ticker.Ticks(), s.ticks_after) << "after a request of " << s.samples;
  }
}

TEST_F(WebTickerTest, TheTimerKeeps600TicksASecondByAbsoluteDeadlines) {
  ticker.CatchUp(1000);
  EXPECT_EQ(ticker.Ticks(), 0u);
  ticker.CatchUp(1100);
  EXPECT_EQ(ticker.Ticks(), 60u);
  // The module wakes for batches of ticks, not for every one of them.
  EXPECT_NEAR(ticker.NextWakeMs(1100), 1000 + (60 + WebTicker::kTimerBatchTicks) * 1000.0 / 600,
              1e-9);
  for (double t = 1100; t <= 2000; t += 7.3) ticker.CatchUp(t);  // late, uneven wake-ups
  ticker.CatchUp(2000);
  EXPECT_EQ(ticker.Ticks(), 600u);
}

TEST_F(WebTickerTest, AudioTakesOverAndAStallHandsBackWithoutABurst) {
  ticker.CatchUp(0);
  ticker.CatchUp(100);
  ASSERT_EQ(ticker.Ticks(), 60u);
  Fill(800, 150);
  EXPECT_EQ(ticker.Ticks(), 70u);
  EXPECT_TRUE(ticker.FromAudio(150 + WebTicker::kAudioStallMs - 1));
  ticker.CatchUp(300);
  EXPECT_EQ(ticker.Ticks(), 70u) << "the timer is silent while the audio ticks";
  const double stalled = 150 + WebTicker::kAudioStallMs;
  ticker.CatchUp(stalled);
  EXPECT_EQ(ticker.Ticks(), 70u) << "the silent time is not made up";
  ticker.CatchUp(stalled + 50);
  EXPECT_EQ(ticker.Ticks(), 100u);
}

TEST_F(WebTickerTest, TheVoiceSoundsWhatTheQueuePlays) {
  platform.music.PlayMusic("t120o4l4amb");  // in the background: no wait
  Fill(2400, 0);
  EXPECT_GT(*std::max_element(out.begin(), out.begin() + 2400), 0.1f);
}

TEST_F(WebTickerTest, AfterStopThereAreNoTicksAndOnlySilence) {
  platform.music.PlayMusic("t120o4l4amb");  // in the background: no wait
  ticker.Stop();
  Fill(800, 0);
  ticker.CatchUp(0);
  ticker.CatchUp(1000);
  EXPECT_EQ(ticker.Ticks(), 0u);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 800, [](float v) { return v == 0.0f; }));
}

// A hidden page: not one tick while suspended, whatever the clock or the
// audio does, and no burst to make up for the time away.
TEST_F(WebTickerTest, ASuspendedTickerGivesNoTicksAndMakesNothingUpAfter) {
  struct Case {
    const char* what;
    bool audio;
  };
  for (const Case c : {Case{"on the timer", false}, Case{"on the audio", true}}) {
    HeadlessHost h;
    Platform p{h};
    WebTicker t{p.music};
    p.music.PlayMusic("t120o4l4amb");  // in the background: no wait
    if (c.audio) t.Fill(out.data(), 800, 0);
    t.CatchUp(0);
    t.CatchUp(100);
    const uint64_t before = t.Ticks();
    t.Suspend(100);
    t.CatchUp(30'000);
    t.Fill(out.data(), 800, 30'000);
    EXPECT_EQ(t.Ticks(), before) << c.what;
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 800, [](float v) { return v == 0.0f; }))
        << c.what << ": a suspended page sounds nothing";
    t.Resume(30'000);
    t.CatchUp(30'000);
    EXPECT_EQ(t.Ticks(), before) << c.what << ": the time away is not made up";
    if (c.audio) {
      EXPECT_TRUE(t.FromAudio(30'000 + WebTicker::kAudioStallMs - 1))
          << "the audio that ticked before keeps the tick while it starts again";
      t.Fill(out.data(), 800, 30'050);
      EXPECT_EQ(t.Ticks(), before + 10);
    } else {
      t.CatchUp(30'100);
      EXPECT_EQ(t.Ticks(), before + 60) << "the timer counts from the resume";
    }
  }
}

}  // namespace
}  // namespace veld
