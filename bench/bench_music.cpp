// The music queue's two hot paths, queueing one four-character chunk (the
// game's handler does it once per frame step) and the 600 Hz play tick, and
// the voice's work per tick on the audio thread.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/host/common/voice.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace veld {
namespace {

// Chunk notes as the game plays them: one entry of 6 play ticks each.
void StartGameTempo(Music& music) {
  music.Reset();
  music.PlayMusic("t255l64mb");
}

void BM_ChunkQueue(benchmark::State& state) {
  HeadlessHost host;
  Platform machine(host);
  Music& music = machine.music;
  StartGameTempo(music);
  for (auto _ : state) {
    music.PlayMusic("o3c ");
    if (music.QueueLength() == Music::kQueueSize) {
      state.PauseTiming();
      StartGameTempo(music);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ChunkQueue);

void BM_PlayTick(benchmark::State& state) {
  HeadlessHost host;
  Platform machine(host);
  Music& music = machine.music;
  StartGameTempo(music);
  // 30 notes of 6 ticks go in every 180 ticks, so the queue never runs dry.
  const std::string thirty_notes(30, 'c');
  music.PlayMusic(thirty_notes);
  int ticks = 0;
  for (auto _ : state) {
    music.Tick();
    if (++ticks == 180) {
      state.PauseTiming();
      music.PlayMusic(thirty_notes);
      ticks = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlayTick);

// One tick of samples at the lowest note the programs play, the pitch with
// the most partials below the top of the band.
void BM_VoiceSlice(benchmark::State& state) {
  SquareVoice voice;
  float slice[SquareVoice::kSamplesPerTick];
  for (auto _ : state) {
    voice.Render(65, slice, SquareVoice::kSamplesPerTick);
    benchmark::DoNotOptimize(slice);
  }
}
BENCHMARK(BM_VoiceSlice);

}  // namespace
}  // namespace veld
