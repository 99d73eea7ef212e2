// The window host's play tick while a demo records or plays: the audio clock
// only counts ticks as due, and the programs' thread lets them reach the
// music inside its calls to the host, so no program can see a tick land
// between two of its calls. The voice sounds the frequencies those ticks
// left, a fixed few ticks behind the clock, so every note keeps its length.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/host/common/ticked_voice.h"
#include "platform/music.h"

namespace veld {

class DeferredTicks {
 public:
  // 13 ms: more than the ticks of one device buffer, so the programs' thread
  // has let a slice's tick through before the slice sounds.
  static constexpr uint64_t kDelay = 8;

  explicit DeferredTicks(Music& music) : music_(music) {}

  // Programs' thread: the next tick reaches the music.
  void Apply() {
    music_.Tick();
    const uint64_t next = applied_.load(std::memory_order_relaxed) + 1;
    frequency_[next % kRing].store(music_.VoiceFrequency(), std::memory_order_relaxed);
    applied_.store(next, std::memory_order_release);
  }
  uint64_t Applied() const { return applied_.load(std::memory_order_acquire); }

  // Audio thread: renders n samples. `count_tick` counts one tick due at the
  // start of each slice and returns the ticks due so far.
  template <typename CountTick>
  void Fill(float* out, int n, CountTick&& count_tick) {
    voice_.FillSlices(out, n, [&] {
      const uint64_t due = count_tick();
      const uint64_t heard = std::min(due > kDelay ? due - kDelay : 0, Applied());
      return heard == 0 ? 0 : frequency_[heard % kRing].load(std::memory_order_relaxed);
    });
  }

 private:
  static constexpr uint64_t kRing = 64;  // far more than kDelay plus a buffer's ticks

  Music& music_;
  std::array<std::atomic<int>, kRing> frequency_{};
  std::atomic<uint64_t> applied_{0};
  TickedVoice voice_;
};

}  // namespace veld
