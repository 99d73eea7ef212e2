#include "platform/host/sdl/sdl_sound.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>

#include "platform/music.h"

namespace veld {
namespace {

// 512 samples are 10.7 ms, well inside the 25 ms the game's sounds may lag.
constexpr Uint16 kDeviceSamples = 512;
constexpr int kTicksPerSecond = SquareVoice::kSampleRate / SquareVoice::kSamplesPerTick;

#ifdef _WIN32
void QuietAlsa() {}  // no ALSA on Windows
#else
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL tries ALSA among its drivers, and ALSA prints every failed probe of a
// machine without a sound card to standard error. Its printer is replaced in
// the copy SDL loads (the same library, loaded once per process); when ALSA
// is not installed there is nothing to quiet.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&IgnoreAlsaError);
}
#endif

}  // namespace

void SdlSound::Start(Music& music) {
  music_ = &music;
  if (defer_) deferred_ = std::make_unique<DeferredTicks>(music);
  if (OpenDevice()) {
    SDL_PauseAudioDevice(device_, 0);
    return;
  }
  StartTimer();
}

void SdlSound::StartTimer() {
  timer_ = std::thread([this] { RunTimer(); });
}

bool SdlSound::DeviceRemoved(SDL_AudioDeviceID device) {
  if (device == 0 || device != device_) return false;
  CloseDevice();
  StartTimer();
  return true;
}

bool SdlSound::OpenDevice() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = SquareVoice::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kDeviceSamples;
  want.callback = &SdlSound::FillCallback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the device takes, so the
  // stream stays exactly 48 kHz and the tick count stays exact.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device_ != 0;
}

void SdlSound::CloseDevice() {
  SDL_CloseAudioDevice(device_);  // returns once the callback has finished
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Stop() {
  if (device_ != 0) CloseDevice();
  if (timer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stop_.notify_all();
    timer_.join();
  }
}

void SdlSound::FillCallback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlSound*>(self)->Fill(reinterpret_cast<float*>(stream),
                                     bytes / static_cast<int>(sizeof(float)));
}

void SdlSound::Fill(float* out, int n) {
  if (deferred_) {
    deferred_->Fill(out, n, [this] {
      Tick();
      return ticks_.load();
    });
    return;
  }
  voice_.Fill(*music_, out, n, [this] { Tick(); });
}

void SdlSound::Tick() {
  if (!deferred_) music_->Tick();
  {
    std::lock_guard lock(mutex_);
    ticks_.fetch_add(1);
  }
  ticked_.notify_all();
}

// Deadlines are counted from the start, never from "now", so late wake-ups
// are caught up tick by tick and no tick is skipped or drifts.
void SdlSound::RunTimer() {
  const Clock::time_point start = Clock::now();
  for (uint64_t n = 1;; ++n) {
    auto due = start + std::chrono::nanoseconds(n * 1'000'000'000ULL / kTicksPerSecond);
    {
      std::unique_lock lock(mutex_);
      if (stop_.wait_until(lock, due, [this] { return stopping_; })) return;
    }
    Tick();
  }
}

void SdlSound::WaitForTick(uint64_t seen, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  ticked_.wait_until(lock, deadline, [&] { return ticks_.load() != seen; });
}

}  // namespace veld
