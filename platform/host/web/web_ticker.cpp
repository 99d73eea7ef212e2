#include "platform/host/web/web_ticker.h"

#include <algorithm>
#include <cmath>

#include "platform/music.h"

namespace veld {

bool WebTicker::FromAudio(double now_ms) const { return now_ms - last_fill_ms_ < kAudioStallMs; }

void WebTicker::Fill(float* out, int n, double now_ms) {
  if (Still()) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  last_fill_ms_ = now_ms;
  timer_running_ = false;
  voice_.Fill(music_, out, n, [this] { Tick(); });
}

// The timer counts from where the audio left off, never from the time the
// audio was silent, so a stall is not made up in one burst of music.
void WebTicker::RestartTimer(double now_ms) {
  timer_running_ = true;
  timer_start_ms_ = now_ms;
  timer_start_ticks_ = ticks_;
}

void WebTicker::CatchUp(double now_ms) {
  if (Still() || FromAudio(now_ms)) return;
  if (!timer_running_) RestartTimer(now_ms);
  double elapsed = std::max(0.0, now_ms - timer_start_ms_);
  auto due = timer_start_ticks_ + static_cast<uint64_t>(elapsed * kTicksPerSecond / 1000);
  while (ticks_ < due) Tick();
}

double WebTicker::NextWakeMs(double now_ms) const {
  if (Still() || FromAudio(now_ms) || !timer_running_) return now_ms + kAudioStallMs;
  double next = static_cast<double>(ticks_ - timer_start_ticks_ + kTimerBatchTicks);
  return timer_start_ms_ + next * 1000 / kTicksPerSecond;
}

void WebTicker::Suspend(double now_ms) {
  if (suspended_) return;
  audio_before_suspend_ = FromAudio(now_ms);
  suspended_ = true;
}

// The time away is never made up: the timer starts again from now, and
// audio that ticked before is given its stall time to start again.
void WebTicker::Resume(double now_ms) {
  if (!suspended_) return;
  suspended_ = false;
  timer_running_ = false;
  if (audio_before_suspend_) last_fill_ms_ = now_ms;
}

void WebTicker::Tick() {
  music_.Tick();
  ++ticks_;
}

}  // namespace veld
