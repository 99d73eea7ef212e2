#include "data/bgm_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_error.h"

namespace veld {
namespace {

// The fanfare's last counted entry, its quarter rest, starts this many play
// ticks after the fanfare: nine eighths of 85 + 12 and a quarter of 174 + 24.
constexpr uint64_t kFanfareToLastRest = 9 * 97 + 198;
constexpr uint64_t kFanfareRest = 199;
constexpr int kN1 = 65, kN2 = 69, kN3 = 73, kN64 = 2489;  // o0 C, C#, D; o5 D#

std::string NoteNumberChunk(int j) {
  std::string chunk = "n" + std::to_string(j);
  chunk.resize(kChunkLength, ' ');
  return chunk;
}

class BgmPlayerTest : public testing::Test {
 protected:
  BgmPlayerTest() {
    // Tune 1: chunk j is note number j; tunes 2..4 a letter each.
    for (int j = 1; j <= kChunksPerTune; ++j) {
      chunks[1][j] = NoteNumberChunk(j);
      chunks[2][j] = "d   ";
      chunks[3][j] = "e   ";
      chunks[4][j] = "f   ";
    }
  }
  // Polls after every tick, as the frame step's wait does.
  void PollTicks(uint64_t ticks) {
    for (uint64_t i = 0; i < ticks; ++i) {
      host.WaitTick();
      machine.PollEvents();
    }
  }
  void PollUntilTicks(int music_ticks) {
    for (int i = 0; i < 100000 && player.MusicTicks < music_ticks; ++i) PollTicks(1);
    ASSERT_EQ(player.MusicTicks, music_ticks);
  }
  // Frequency of the last counted entry in the queue (0 when none).
  int LastQueuedFrequency() const {
    for (int i = music.QueueLength() - 1; i >= 0; --i) {
      if (music.QueueEntryAt(i).counted) return music.QueueEntryAt(i).frequency;
    }
    return 0;
  }

  HeadlessHost host;
  Platform machine{host};
  Music& music = machine.music;
  MusicChunkTable chunks;
  BgmPlayer player{machine, chunks};
};

TEST_F(BgmPlayerTest, FloorStartQueuesTheFanfareAndTheChunkState) {
  player.MusicStep = 700;
  player.StartFloorMusic(1);
  EXPECT_EQ(music.QueueEntryAt(0), (QueueEntry{true, 85, 110}));  // o0 A, an eighth at T180
  EXPECT_EQ(music.QueueLength(), 21);
  EXPECT_EQ(music.EventState(), MusicEventState::On);
  EXPECT_EQ(music.State().tempo, 255);
  EXPECT_EQ(music.State().length, 64);
  EXPECT_FALSE(music.State().foreground);
  EXPECT_EQ(player.MusicStep, 0);
}

TEST_F(BgmPlayerTest, TuneFollowsTheFanfareWithoutAGap) {
  player.StartFloorMusic(1);
  PollTicks(kFanfareToLastRest - 1);
  EXPECT_EQ(player.MusicTicks, 0);
  PollTicks(1);  // the last rest starts: chunk 1 goes in behind it
  EXPECT_EQ(player.MusicTicks, 1);
  EXPECT_EQ(player.MusicStep, 1);
  EXPECT_EQ(LastQueuedFrequency(), kN1);
  PollTicks(kFanfareRest);
  EXPECT_EQ(music.VoiceFrequency(), kN1);
  EXPECT_EQ(player.MusicTicks, 2);  // and the next one behind that note
}

TEST_F(BgmPlayerTest, EachChunkPlaysForTwentyStepsAndTheTuneWrapsAt1279) {
  player.StartFloorMusic(1);
  struct {
    int step;
    int frequency;
    int next_step;
  } cases[] = {{0, kN1, 1},   {19, kN1, 20},      {20, kN2, 21},
               {40, kN3, 41}, {1260, kN64, 1261}, {1278, kN64, 0}};
  for (auto c : cases) {
    player.MusicStep = c.step;
    player.PlayNextChunk();
    EXPECT_EQ(LastQueuedFrequency(), c.frequency) << c.step;
    EXPECT_EQ(player.MusicStep, c.next_step) << c.step;
  }
  player.PlayNextChunk();  // after the wrap: chunk 1 again
  EXPECT_EQ(LastQueuedFrequency(), kN1);
}

TEST_F(BgmPlayerTest, FloorsPairUpOnTheFourTunes) {
  const int tune_note[] = {0, kN1, 73, 82, 87};  // tune 1 chunk 1, then d, e, f at o0
  const int tune_of_floor[] = {0, 1, 1, 2, 2, 3, 3, 4};
  for (int floor = 1; floor <= 7; ++floor) {
    music.Reset();
    player.StartFloorMusic(floor);
    player.PlayNextChunk();
    EXPECT_EQ(LastQueuedFrequency(), tune_note[tune_of_floor[floor]]) << floor;
  }
}

TEST_F(BgmPlayerTest, NextFloorStartsItsTuneFromTheFirstChunk) {
  chunks[2][1] = "c   ";
  player.StartFloorMusic(2);
  PollUntilTicks(30);  // well into chunk 2 of tune 1
  player.Stop();
  player.StartFloorMusic(3);
  player.MusicTicks = 0;
  PollUntilTicks(1);
  EXPECT_EQ(LastQueuedFrequency(), 65);  // chunk 1 of tune 2
}

TEST_F(BgmPlayerTest, ChunkWithoutANoteStillKeepsTheChainGoing) {
  chunks[1][1] = "o3  ";
  chunks[1][2] = "c   ";
  player.StartFloorMusic(1);
  PollTicks(kFanfareToLastRest);
  EXPECT_EQ(music.QueueEntryAt(music.QueueLength() - 1), (QueueEntry{true, 7, 0}));
  // Twenty chunks of a 1/64 rest at T255 (7 play ticks) each after the
  // fanfare's rest, then chunk 2 in the octave chunk 1 set.
  PollTicks(kFanfareRest + 19 * 7);
  EXPECT_EQ(player.MusicTicks, 21);
  EXPECT_EQ(LastQueuedFrequency(), 523);
  PollTicks(1000);
  EXPECT_GT(player.MusicTicks, 21);
}

TEST_F(BgmPlayerTest, HoldRemembersTheEventAndResumeContinuesTheTune) {
  player.StartFloorMusic(1);
  player.MusicStep = 39;  // the first call plays chunk 2, the next chunk 3
  PollUntilTicks(1);
  EXPECT_EQ(LastQueuedFrequency(), kN2);
  player.Hold();
  PollTicks(6000);
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(player.MusicTicks, 1);
  player.Resume();
  machine.PollEvents();
  EXPECT_EQ(player.MusicTicks, 2);
  EXPECT_EQ(player.MusicStep, 41);
  EXPECT_EQ(music.VoiceFrequency(), kN3);
}

TEST_F(BgmPlayerTest, StopLetsQueuedNotesPlayOutAndFreezesTheTicks) {
  player.StartFloorMusic(1);
  PollUntilTicks(3);
  player.Stop();
  EXPECT_TRUE(music.Playing());
  PollTicks(6000);
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(player.MusicTicks, 3);
}

TEST_F(BgmPlayerTest, MusicTicksStopsAtItsLargestValue) {
  player.StartFloorMusic(1);
  player.MusicTicks = 32767;
  player.PlayNextChunk();
  EXPECT_EQ(player.MusicTicks, 32767);
}

TEST_F(BgmPlayerTest, BadChunkIsTheMusicTextError) {
  chunks[1][1] = "x   ";
  player.StartFloorMusic(1);
  EXPECT_EQ(test::ErrorOf([&] { player.PlayNextChunk(); }), 5);
  EXPECT_EQ(test::ReportOf([&] { player.PlayNextChunk(); }),
            "VELDRAKE.BGM: the music text \"x   \" is not valid (shown as ERR=5)");
}

}  // namespace
}  // namespace veld
