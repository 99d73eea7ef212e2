#include "platform/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_error.h"

namespace veld {
namespace {

// At the start state a quarter note is 262 sounding + 37 silent play ticks.
constexpr uint64_t kQuarter = 299;

// A fresh machine on virtual time: time passes only in WaitTick, which is
// also where the platform's own waits let it pass.
class MusicTest : public testing::Test {
 protected:
  uint64_t Now() const { return host.PlayTicks(); }
  void Advance(uint64_t ticks) {
    for (uint64_t i = 0; i < ticks; ++i) host.WaitTick();
  }
  // Virtual ticks that one call takes.
  template <typename F>
  uint64_t TicksTaken(F call) {
    uint64_t start = Now();
    call();
    return Now() - start;
  }
  // Ticks (from now) after which each handler run happened, polling after
  // every tick as a waiting loop does.
  std::vector<uint64_t> PollEachTick(uint64_t ticks) {
    std::vector<uint64_t> runs_at;
    uint64_t start = Now();
    size_t seen = runs;
    for (uint64_t i = 0; i < ticks; ++i) {
      host.WaitTick();
      machine.PollEvents();
      for (; seen < runs; ++seen) runs_at.push_back(Now() - start);
    }
    return runs_at;
  }
  void InstallCountingHandler(int threshold) {
    music.OnMusicQueueLow(threshold, [this] { ++runs; });
  }

  HeadlessHost host;
  Platform machine{host};
  Music& music = machine.music;
  size_t runs = 0;
};

TEST_F(MusicTest, NotesPlayBackToBackThenSilence) {
  music.PlayMusic("mb ml c8 d8");  // 150 play ticks each, no tails
  EXPECT_EQ(music.QueueLength(), 2);
  EXPECT_EQ(music.QueueEntryAt(1), (QueueEntry{true, 150, 1175}));
  // The voice is idle, so the first note starts at once.
  EXPECT_EQ(music.VoiceFrequency(), 1046);
  EXPECT_EQ(music.CountedWaiting(), 1);
  Advance(149);
  EXPECT_EQ(music.VoiceFrequency(), 1046);
  Advance(1);
  EXPECT_EQ(music.VoiceFrequency(), 1175);
  EXPECT_EQ(music.CountedWaiting(), 0);
  Advance(149);
  EXPECT_TRUE(music.Playing());
  Advance(1);
  EXPECT_EQ(music.VoiceFrequency(), 0);
  EXPECT_FALSE(music.Playing());
}

TEST_F(MusicTest, TailsAndRestsAreSilent) {
  music.PlayMusic("mb c p64");
  Advance(262);
  EXPECT_EQ(music.QueueEntryAt(0), (QueueEntry{false, 37, 0}));
  EXPECT_EQ(music.VoiceFrequency(), 0);
  Advance(37);
  EXPECT_EQ(music.QueueEntryAt(0), (QueueEntry{true, 18, 0}));
  EXPECT_EQ(music.VoiceFrequency(), 0);
}

TEST_F(MusicTest, BadTextQueuesNothing) {
  EXPECT_THROW(music.PlayMusic("mb cde x"), FatalError);
  EXPECT_EQ(music.QueueLength(), 0);
}

// The event fires when a counted entry starts and the counted entries
// waiting, itself included, equal the threshold.
struct ThresholdCase {
  int threshold;
  std::vector<uint64_t> runs_at;
};

class MusicThreshold : public MusicTest, public testing::WithParamInterface<ThresholdCase> {};

TEST_P(MusicThreshold, HandlerRunsOnceAtThePollAfterTheTrigger) {
  InstallCountingHandler(GetParam().threshold);
  music.MusicEventOn();
  music.PlayMusic("mb ccc");
  EXPECT_EQ(runs, 0u);  // never at the moment of the trigger
  std::vector<uint64_t> runs_at;
  machine.PollEvents();
  if (runs) runs_at.push_back(0);
  for (uint64_t t : PollEachTick(4 * kQuarter)) runs_at.push_back(t);
  EXPECT_EQ(runs_at, GetParam().runs_at);
}

INSTANTIATE_TEST_SUITE_P(ThreeNotes, MusicThreshold,
                         testing::Values(ThresholdCase{1, {2 * kQuarter}},
                                         ThresholdCase{2, {kQuarter}}, ThresholdCase{3, {0}},
                                         ThresholdCase{4, {}}));

TEST_F(MusicTest, HeldEventRemembersOneTriggerUntilOn) {
  InstallCountingHandler(1);
  music.MusicEventHold();
  music.PlayMusic("mb c");  // triggers as it starts
  EXPECT_TRUE(PollEachTick(kQuarter).empty());
  music.PlayMusic("mb c");  // a second trigger while held
  EXPECT_TRUE(PollEachTick(kQuarter).empty());
  EXPECT_EQ(music.EventState(), MusicEventState::Held);
  music.MusicEventOn();
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
}

TEST_F(MusicTest, OffLosesTriggersAndDropsThePendingOne) {
  InstallCountingHandler(1);
  music.MusicEventOn();
  music.PlayMusic("mb c");
  EXPECT_TRUE(music.EventPending());
  music.MusicEventOff();
  EXPECT_FALSE(music.EventPending());
  music.PlayMusic("mb c");  // after the first: triggers when it starts, while off
  Advance(2 * kQuarter);
  music.MusicEventOn();
  machine.PollEvents();
  EXPECT_EQ(runs, 0u);
}

TEST_F(MusicTest, TriggerDuringTheHandlerWaitsForTheNextPoll) {
  int depth = 0;
  int deepest = 0;
  music.OnMusicQueueLow(1, [&] {
    ++runs;
    ++depth;
    deepest = std::max(deepest, depth);
    EXPECT_EQ(music.EventState(), MusicEventState::Suspended);
    music.PlayMusic("c");  // the queue is empty: starts, and triggers, at once
    machine.PollEvents();  // never re-entered
    --depth;
  });
  music.MusicEventOn();
  music.PlayMusic("mb p64");  // triggers as it starts
  Advance(18);                // and has played out when the handler runs
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
  EXPECT_EQ(music.EventState(), MusicEventState::On);
  EXPECT_TRUE(music.EventPending());
  machine.PollEvents();
  EXPECT_EQ(runs, 2u);
  EXPECT_EQ(deepest, 1);
}

TEST_F(MusicTest, EventCallsInsideTheHandlerTakeEffectAfterIt) {
  music.OnMusicQueueLow(1, [&] {
    ++runs;
    music.MusicEventOff();
  });
  music.MusicEventOn();
  music.PlayMusic("mb c");
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
  EXPECT_EQ(music.EventState(), MusicEventState::Off);
}

TEST_F(MusicTest, TriggerAfterOffInsideTheHandlerIsLost) {
  music.OnMusicQueueLow(1, [&] {
    ++runs;
    music.MusicEventOff();
    music.PlayMusic("c");  // the queue is empty: starts, and triggers, at once
  });
  music.MusicEventOn();
  music.PlayMusic("mb p64");
  Advance(18);
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
  EXPECT_FALSE(music.EventPending());
  music.MusicEventOn();
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);
}

TEST_F(MusicTest, ThresholdOutOfRangeIsArgumentErrorAndChangesNothing) {
  InstallCountingHandler(1);
  music.MusicEventHold();
  for (int bad : {0, 33, -1}) {
    EXPECT_EQ(test::ErrorOf(
                  [&] { music.OnMusicQueueLow(bad, [] { FAIL() << "replaced handler ran"; }); }),
              5)
        << "threshold " << bad;
  }
  EXPECT_EQ(music.EventState(), MusicEventState::Held);
  music.MusicEventOn();
  music.PlayMusic("mb c");
  machine.PollEvents();
  EXPECT_EQ(runs, 1u);  // the first handler is still installed
  EXPECT_NO_THROW(music.OnMusicQueueLow(32, [] {}));
}

TEST_F(MusicTest, FullQueueWaitsForRoom) {
  std::string text = "mb";
  for (int i = 0; i < 25; ++i) text += "c";  // 50 entries, 12 too many
  // Each entry that leaves lets one more in: the 12th leaves after six notes.
  EXPECT_EQ(TicksTaken([&] { music.PlayMusic(text); }), 6 * kQuarter);
  EXPECT_EQ(music.QueueLength(), Music::kQueueSize);
  EXPECT_EQ(music.CountedWaiting(), 18);
}

TEST_F(MusicTest, QueueOfExactlyFullSizeDoesNotWait) {
  std::string text = "mb";
  for (int i = 0; i < 19; ++i) text += "c";
  EXPECT_EQ(TicksTaken([&] { music.PlayMusic(text); }), 0u);
  EXPECT_EQ(music.QueueLength(), Music::kQueueSize);
}

TEST_F(MusicTest, ForegroundWaitIsDecidedByTheModeAfterTheText) {
  struct {
    const char* before;
    const char* text;
    uint64_t ticks;
  } cases[] = {
      {"mb c", "mfp16", kQuarter + 75},  // everything queued, then the 1/16 rest
      {"mb c", "mf c mb", 0},
      {"mb", "c", 0},       // background stays in force
      {"", "c", kQuarter},  // the start mode is foreground
      {"mb c", "t255 mf p64", kQuarter + 7},
  };
  for (const auto& c : cases) {
    music.Reset();
    music.PlayMusic(c.before);
    EXPECT_EQ(TicksTaken([&] { music.PlayMusic(c.text); }), c.ticks) << c.before << " / " << c.text;
    if (c.ticks) {
      EXPECT_EQ(music.QueueLength(), 0) << c.text;
    }
  }
}

TEST_F(MusicTest, ToneDurationsInPlayTicks) {
  struct {
    float duration;
    uint32_t ticks;  // 0: nothing queued
  } cases[] = {
      {1, 33},          {0.05f, 1},
      {0.5f, 16},       {0.25f, 9},  // 5.5 -> 6 note ticks
      {0.75f, 24},                   // 16.5 -> 16
      {0.01f, 0},       {0, 0},
      {2978.8f, 98301},                     // 65533.6 -> 65534 note ticks
      {3000, 98302},    {65535.9f, 98302},  // capped at 65535 note ticks
  };
  for (const auto& c : cases) {
    music.Reset();
    music.PlayMusic("mb");
    music.PlayTone(440, c.duration);
    if (c.ticks == 0) {
      EXPECT_EQ(music.QueueLength(), 0) << c.duration;
    } else {
      EXPECT_EQ(music.QueueLength(), 1) << c.duration;
      EXPECT_EQ(music.QueueEntryAt(0), (QueueEntry{true, c.ticks, 440})) << c.duration;
    }
  }
}

TEST_F(MusicTest, ToneDurationOutOfRangeIsArgumentError) {
  for (float bad : {65536.0f, 1e9f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(test::ErrorOf([&] { music.PlayTone(440, bad); }), 5) << bad;
  }
  EXPECT_EQ(music.QueueLength(), 0);
}

TEST_F(MusicTest, ForegroundToneWaitsForAnEmptyQueueFirst) {
  // Foreground is the start mode.
  EXPECT_EQ(TicksTaken([&] { music.PlayTone(440, 1); }), 0u);
  EXPECT_EQ(TicksTaken([&] { music.PlayTone(880, 1); }), 33u);
  EXPECT_EQ(music.QueueLength(), 1);
  EXPECT_EQ(music.VoiceFrequency(), 880);
}

TEST_F(MusicTest, TonesBelow38HzAreSilent) {
  music.PlayMusic("mb");
  for (int hz : {0, 37, -5}) {
    music.PlayTone(hz, 1);
    EXPECT_EQ(music.VoiceFrequency(), 0) << hz;
    Advance(33);
  }
  music.PlayTone(38, 1);
  EXPECT_EQ(music.VoiceFrequency(), 38);
}

TEST_F(MusicTest, BeepWaitsForTheQueueWithoutRunningTheHandler) {
  InstallCountingHandler(1);
  music.MusicEventOn();
  music.PlayMusic("mb c");
  EXPECT_EQ(TicksTaken([&] { music.Beep(); }), kQuarter);
  EXPECT_EQ(runs, 0u);
  EXPECT_EQ(music.VoiceFrequency(), Music::kBeepFrequency);
  // A note queued meanwhile waits for the beep to end.
  music.PlayMusic("c");
  EXPECT_EQ(music.VoiceFrequency(), Music::kBeepFrequency);
  Advance(Music::kBeepTicks);
  EXPECT_EQ(music.VoiceFrequency(), 1046);
  // Beep returns as its tone starts; a second one waits for the first.
  EXPECT_EQ(TicksTaken([&] { music.Beep(); }), kQuarter);
  EXPECT_EQ(TicksTaken([&] { music.Beep(); }), static_cast<uint64_t>(Music::kBeepTicks));
  Advance(Music::kBeepTicks);
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(runs, 0u);
}

TEST_F(MusicTest, ResetGivesTheProgramStartState) {
  InstallCountingHandler(1);
  music.MusicEventOn();
  music.PlayMusic("t200 l16 o2 ms mb cde");
  music.Beep();
  music.Reset();
  EXPECT_EQ(music.QueueLength(), 0);
  EXPECT_EQ(music.CountedWaiting(), 0);
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(music.VoiceFrequency(), 0);
  EXPECT_EQ(music.EventState(), MusicEventState::Off);
  EXPECT_FALSE(music.EventPending());
  EXPECT_EQ(music.State().tempo, 120);
  EXPECT_EQ(music.State().length, 4);
  EXPECT_EQ(music.State().octave, 4);
  EXPECT_EQ(music.State().articulation, Articulation::Normal);
  EXPECT_TRUE(music.State().foreground);
  // No handler is left behind.
  music.MusicEventOn();
  music.PlayMusic("mb c");
  machine.PollEvents();
  EXPECT_EQ(runs, 0u);
}

}  // namespace
}  // namespace veld
