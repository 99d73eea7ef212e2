// The window host's play tick and voice. With an audio device the tick is
// counted in samples (one tick per 80 samples at 48 kHz), so the music can
// never drift against what is heard; without one a timer thread keeps the
// same 600 Hz by absolute deadlines.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host/common/deferred_ticks.h"
#include "platform/host/common/ticked_voice.h"

namespace veld {

class Music;

class SdlSound {
 public:
  using Clock = std::chrono::steady_clock;

  SdlSound() = default;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;
  ~SdlSound() { Stop(); }

  // Starts ticking music: from the audio device when one opens, else from
  // the timer thread.
  void Start(Music& music);
  // Stops ticking; music is not touched after this returns.
  void Stop();
  // The audio device went away (unplugged): the timer thread takes over, so
  // the music and with it the game keep going. True when it was ours.
  bool DeviceRemoved(SDL_AudioDeviceID device);

  // Ticks that reached the music.
  uint64_t Ticks() const { return deferred_ ? deferred_->Applied() : ticks_.load(); }
  bool HasDevice() const { return device_ != 0; }
  // Sleeps until the clock's tick count passes `seen`, or until `deadline`.
  void WaitForTick(uint64_t seen, Clock::time_point deadline);

  // Demos (deferred_ticks.h): before Start, the clock's ticks are made to
  // wait for the programs' thread, which lets them through with
  // ApplyDueTicks (a recording) or ApplyTick (a playback, the demo's ticks).
  void DeferTicks() { defer_ = true; }
  void ApplyDueTicks() {
    if (deferred_)
      while (deferred_->Applied() < ticks_.load()) deferred_->Apply();
  }
  bool TickDue() const { return deferred_ && deferred_->Applied() < ticks_.load(); }
  void ApplyTick() { deferred_->Apply(); }

 private:
  bool OpenDevice();
  void CloseDevice();
  void StartTimer();
  static void FillCallback(void* self, Uint8* stream, int bytes);
  void Fill(float* out, int n);
  void Tick();
  void RunTimer();

  Music* music_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  std::thread timer_;
  bool stopping_ = false;  // guarded by mutex_
  std::atomic<uint64_t> ticks_{0};
  std::mutex mutex_;
  std::condition_variable ticked_;
  std::condition_variable stop_;
  TickedVoice voice_;
  bool defer_ = false;
  std::unique_ptr<DeferredTicks> deferred_;
};

}  // namespace veld
