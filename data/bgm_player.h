// The game's background music: the floor fanfare, then the floor's tune fed
// one four-character chunk per music-queue event. Every handler run adds one
// to MusicTicks, the clock that paces the game's frames.
#pragma once

#include <cstdint>

#include "data/music_file.h"
#include "platform/music_text.h"

namespace veld {

class Platform;

class BgmPlayer {
 public:
  static constexpr int kStepsPerChunk = 20;
  static constexpr int kStepsPerTune = 1279;  // so chunk 64 plays 19 times

  BgmPlayer(Platform& platform, const MusicChunkTable& chunks);

  // Fanfare, events on, tempo 255 and length 64 for the chunks, the tune
  // from its first chunk, the handler installed with threshold 1.
  void StartFloorMusic(int floor);
  void Stop();  // events off: queued notes play out, MusicTicks freezes
  void Hold();  // the next event is remembered until Resume
  void Resume();

  // The handler: queues the next chunk of the floor's tune and counts a tick.
  void PlayNextChunk();

  int MusicStep = 0;       // 0..1278
  int16_t MusicTicks = 0;  // stays at its maximum rather than wrapping

 private:
  Platform& platform_;
  const MusicChunkTable& chunks_;
  int tune_ = 1;
  ParsedMusic probe_;
};

}  // namespace veld
