/*
 * Drives the programs by tick count and gathers each frame for the frontend. A tick advances the
 * music and adds its samples to the frame's sound; every tenth one also composes the picture and
 * passes the baton, and the programs wait inside that call until their next turn. Keys cross over
 * through a locked queue, emptied at Pump or WaitTick.
 */
#include "platform/host/libretro/core_host.h"

#include <algorithm>
#include <cmath>

#include "platform/compose.h"
#include "platform/platform.h"

namespace veld {
namespace {

int16_t Sample(float value) {
  return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

CoreHost::CoreHost(FrameBaton& baton, int32_t start_clock_centis)
    : baton_(baton), start_centis_(start_clock_centis) {
  frame_.sound.reserve(2 * kSamplesPerFrame);
}

void CoreHost::Attach(Platform& platform) { platform_ = &platform; }

int32_t CoreHost::TimeOfDayCentis() {
  constexpr int64_t kDay = 24LL * 60 * 60 * 100;
  return static_cast<int32_t>((start_centis_ + static_cast<int64_t>(ticks_ / 6)) % kDay);
}

void CoreHost::QueueKey(std::string key, bool repeat) {
  std::lock_guard lock(keys_mutex_);
  keys_.push_back({std::move(key), repeat});
}

void CoreHost::DeliverKeys() {
  std::vector<QueuedKey> keys;
  {
    std::lock_guard lock(keys_mutex_);
    // Swapped out so that the lock is free while PushKey runs; a key queued meanwhile waits for
    // the next delivery.
    keys.swap(keys_);
  }
  for (QueuedKey& k : keys) platform_->system.PushKey(std::move(k.key), k.repeat);
}

void CoreHost::Pump() { DeliverKeys(); }

void CoreHost::WaitTick() {
  DeliverKeys();
  PassTick();
}

void CoreHost::PassTick(bool mark_shown) {
  ++ticks_;
  platform_->music.Tick();
  float slice[SquareVoice::kSamplesPerTick];
  voice_.Render(platform_->music.VoiceFrequency(), slice, SquareVoice::kSamplesPerTick);
  // Each mono sample goes in twice, left and right, so ten ticks add 1600 values.
  for (float s : slice) frame_.sound.insert(frame_.sound.end(), 2, Sample(s));
  if (ticks_ % kTicksPerFrame == 0) EndFrame(mark_shown);
}

void CoreHost::EndFrame(bool mark_shown) {
  frame_.changed = picture_state_.Update(platform_->screen);
  // Without a change the picture keeps the words composed last.
  if (frame_.changed) ComposeRgba(platform_->screen, frame_.picture.data());
  // Comes before the turn passes, since the baton's EndFrame may throw instead of returning.
  if (mark_shown) platform_->screen.MarkShown();
  baton_.EndFrame();
}

void CorePlayback::Attach(Platform& platform) {
  platform_ = &platform;
  host_.Attach(platform);
}

void CorePlayback::Refresh() { platform_->screen.MarkShown(); }

}  // namespace veld
