#include "data/bgm_player.h"

#include <limits>
#include <stdexcept>

#include "platform/platform.h"

namespace veld {

BgmPlayer::BgmPlayer(Platform& platform, const MusicChunkTable& chunks)
    : platform_(platform), chunks_(chunks) {
  probe_.reserve(kChunkLength * 2);
}

void BgmPlayer::StartFloorMusic(int floor) {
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
  const std::string& chunk = chunks_[tune_][MusicStep / kStepsPerChunk + 1];
  platform_.music.PlayMusic(chunk);
  // The next event comes only from a note queued now; a chunk without one
  // is played as a rest of the default length so music and frames go on.
  if (!HoldsNoteOrRest(chunk)) platform_.music.PlayMusic("n0");
  if (MusicTicks < std::numeric_limits<int16_t>::max()) ++MusicTicks;
  if (++MusicStep >= kStepsPerTune) MusicStep = 0;
}

bool BgmPlayer::HoldsNoteOrRest(const std::string& chunk) {
  // Whether an entry is counted does not depend on the music state, so a
  // scratch state will do.
  MusicState scratch;
  ParseMusicText(chunk, scratch, probe_);
  for (const QueueEntry& e : probe_) {
    if (e.counted) return true;
  }
  return false;
}

}  // namespace veld
