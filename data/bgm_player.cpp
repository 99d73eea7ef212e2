/*
 * Plays a floor's tune through the music queue: StartFloorMusic picks the tune and installs
 * PlayNextChunk, which then queues one chunk per event.
 */
#include "data/bgm_player.h"

#include <limits>
#include <stdexcept>

#include "data/music_chunk.h"
#include "platform/platform.h"

namespace veld {

BgmPlayer::BgmPlayer(Platform& platform, const MusicChunkTable& chunks)
    : platform_(platform), chunks_(chunks) {
  probe_.reserve(kChunkLength * 2);
}

void BgmPlayer::StartFloorMusic(int floor) {
  // Entry 0 of the table is unused, so only floors 1..7 pass.
  if (floor < 1 || floor >= static_cast<int>(kTuneOfFloor.size())) {
    throw std::out_of_range("floor");
  }
  tune_ = kTuneOfFloor[floor];
  Music& music = platform_.music;
  music.PlayMusic("t180o0l8aaabbbgggc4p4mb");
  music.MusicEventOn();
  music.PlayMusic("t255l64mb");
  MusicStep = 0;
  music.OnMusicQueueLow(1, [this] { PlayNextChunk(); });
}

void BgmPlayer::Stop() { platform_.music.MusicEventOff(); }
void BgmPlayer::Hold() { platform_.music.MusicEventHold(); }
void BgmPlayer::Resume() { platform_.music.MusicEventOn(); }

void BgmPlayer::PlayNextChunk() {
  // Twenty runs in a row repeat one chunk: steps 0..19 give chunk 1, steps 1260..1278 give chunk
  // 64.
  PlayMusicChunk(platform_.music, chunks_[tune_][MusicStep / kStepsPerChunk + 1], probe_);
  if (MusicTicks < std::numeric_limits<int16_t>::max()) ++MusicTicks;
  if (++MusicStep >= kStepsPerTune) MusicStep = 0;
}

}  // namespace veld
