// The browser's play tick and voice. While the page may sound, the tick is
// counted in the samples Web Audio asks for (one tick per 80 samples at
// 48 kHz), so the music never drifts against what is heard. Until then, or
// when the audio stops asking, the tick follows the page's clock by
// absolute deadlines, caught up tick by tick.
#pragma once

#include <cstdint>

#include "platform/host/ticked_voice.h"

namespace veld {

class Music;

class WebTicker {
 public:
  static constexpr int kTicksPerSecond = SquareVoice::kSampleRate / SquareVoice::kSamplesPerTick;
  // Audio that has not asked for samples this long has stopped.
  static constexpr double kAudioStallMs = 200;

  explicit WebTicker(Music& music) : music_(music) {}

  // Audio side: renders n samples, one play tick every 80 of them.
  void Fill(float* out, int n, double now_ms);
  // Timer side: the ticks due by now while the audio does not tick.
  void CatchUp(double now_ms);
  // When the next timer tick is due; far away while the audio ticks.
  double NextTimerTickMs(double now_ms) const;
  bool FromAudio(double now_ms) const;
  // No more ticks; the audio gets silence from now on.
  void Stop() { stopped_ = true; }

  uint64_t Ticks() const { return ticks_; }

 private:
  void Tick();
  void RestartTimer(double now_ms);

  Music& music_;
  bool stopped_ = false;
  uint64_t ticks_ = 0;
  double last_fill_ms_ = -1e300;
  bool timer_running_ = false;
  double timer_start_ms_ = 0;
  uint64_t timer_start_ticks_ = 0;
  TickedVoice voice_;
};

}  // namespace veld
