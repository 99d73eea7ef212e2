// The core's host: virtual time as in the headless host, handed on one frame
// at a time. Each call of the frontend lets the programs run ten play ticks
// (600 a second) to the next display refresh (60 a second); there the
// picture is composed, the screen marked shown and the turn handed back
// (FrameBaton). Nothing depends on the wall clock, so the same inputs frame
// by frame give the same frames. The keys the frontend queues between frames
// reach the programs at their next call.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/demo/demo_player.h"
#include "platform/host.h"
#include "platform/host/common/picture_state.h"
#include "platform/host/common/voice.h"
#include "platform/host/libretro/frame_baton.h"
#include "platform/screen.h"

namespace veld {

// What one frame hands the frontend.
struct CoreFrame {
  // 640 x 400 words 0x00RRGGBB (the alpha byte is ignored), row by row.
  std::vector<uint32_t> picture = std::vector<uint32_t>(Screen::kPageSize);
  bool changed = false;  // since the last frame
  // The frame's sound at 48 000 Hz, left and right: 800 pairs a whole frame.
  std::vector<int16_t> sound;
};

class CoreHost final : public Host {
 public:
  static constexpr int kTicksPerFrame = 10;
  static constexpr int kSamplesPerFrame = kTicksPerFrame * SquareVoice::kSamplesPerTick;

  CoreHost(FrameBaton& baton, int32_t start_clock_centis);

  void Attach(Platform& platform) override;
  void Pump() override;
  void WaitTick() override;
  uint64_t PlayTicks() const override { return ticks_; }
  int32_t TimeOfDayCentis() override;

  // Frontend, between frames: a key for the programs' next call.
  void QueueKey(std::string key, bool repeat);
  // Frontend, between frames: the frame just ended. It hands on the sound
  // and empties it.
  CoreFrame& Frame() { return frame_; }

  // One play tick: the music, its sound and, on a refresh, the frame. A
  // demo's playback marks the screen shown only where its recording did.
  void PassTick(bool mark_shown = true);
  // The refresh: composes the picture and hands the turn to the frontend.
  void EndFrame(bool mark_shown = true);
  // After a playback, the clock goes on from the ticks it played.
  void ContinueFrom(uint64_t ticks) { ticks_ = ticks; }
  // The next frame is composed whether or not the screen changed: the
  // frontend shows something else now (a state was loaded).
  void ForgetPicture() { picture_state_ = PictureState{}; }

 private:
  void DeliverKeys();

  FrameBaton& baton_;
  Platform* platform_ = nullptr;
  int32_t start_centis_;
  uint64_t ticks_ = 0;
  SquareVoice voice_;
  PictureState picture_state_;
  CoreFrame frame_;
  struct QueuedKey {
    std::string key;
    bool repeat;
  };
  std::mutex keys_mutex_;  // the keyboard callback may come from another thread
  std::vector<QueuedKey> keys_;
};

// A demo played as the content: every tick and refresh as the core's live
// frames, one refresh a frame.
class CorePlayback final : public PlaybackMachine {
 public:
  explicit CorePlayback(CoreHost& host) : host_(host) {}
  void Attach(Platform& platform) override;
  void Serve() override {}
  void PassTick() override { host_.PassTick(false); }
  void Refresh() override;

 private:
  CoreHost& host_;
  Platform* platform_ = nullptr;
};

}  // namespace veld
