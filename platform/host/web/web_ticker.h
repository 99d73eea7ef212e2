// The browser's play tick and voice. While the page may sound, the tick is
// counted in the samples the audio worklet plays (one tick per 80 samples at
// 48 kHz), so the music never drifts against what is heard. Until then, or
// when the audio stops asking, the tick follows the page's clock by
// absolute deadlines, caught up tick by tick. A suspended ticker (a hidden
// page) gives no ticks at all.
#pragma once

#include <cstdint>

#include "platform/host/common/ticked_voice.h"

namespace veld {

class Music;

class WebTicker {
 public:
  static constexpr int kTicksPerSecond = SquareVoice::kSampleRate / SquareVoice::kSamplesPerTick;
  // Audio that has not asked for samples this long has stopped.
  static constexpr double kAudioStallMs = 200;
  // On the timer the module wakes for every eighth tick (75 times a second):
  // the ticks in between are caught up then, as the audio's come in slices.
  static constexpr int kTimerBatchTicks = 8;

  explicit WebTicker(Music& music) : music_(music) {}

  // Audio side: renders n samples, one play tick every 80 of them.
  void Fill(float* out, int n, double now_ms);
  // Timer side: the ticks due by now while the audio does not tick.
  void CatchUp(double now_ms);
  // When the module must wake next for its ticks: the next batch of timer
  // ticks, or the time at which silent audio counts as stopped.
  double NextWakeMs(double now_ms) const;
  bool FromAudio(double now_ms) const;
  // A suspended ticker gives no ticks and the audio silence; on resuming,
  // the timer counts from then and the audio keeps the tick if it had it.
  void Suspend(double now_ms);
  void Resume(double now_ms);
  // No more ticks; the audio gets silence from now on.
  void Stop() { stopped_ = true; }

  uint64_t Ticks() const { return ticks_; }

 private:
  void Tick();
  void RestartTimer(double now_ms);
  bool Still() const { return stopped_ || suspended_; }

  Music& music_;
  bool stopped_ = false;
  bool suspended_ = false;
  bool audio_before_suspend_ = false;
  uint64_t ticks_ = 0;
  double last_fill_ms_ = -1e300;
  bool timer_running_ = false;
  double timer_start_ms_ = 0;
  uint64_t timer_start_ticks_ = 0;
  TickedVoice voice_;
};

}  // namespace veld
