// A demo's playback in the window: the demo's ticks pass at the audio
// clock's pace (or, for --timedemo, at once, silent, a frame shown ten times
// a second of the wall clock), the window shows the screen and takes its own
// keys (F10, F11, F12); every other key is ignored, and Esc or closing the
// window ends the playback.
#pragma once

#include "platform/demo/demo_player.h"
#include "platform/host/sdl/sdl.h"

namespace veld {

class SdlPlayback final : public PlaybackMachine {
 public:
  enum class Pace { Recorded, Fastest };

  SdlPlayback(SdlHost& host, Pace pace) : host_(host), pace_(pace) {}

  void Attach(Platform& platform) override;
  void Serve() override;
  void PassTick() override;
  void Refresh() override;

 private:
  bool EscapeWaiting() const;
  void ShowIfDue();

  SdlHost& host_;
  Pace pace_;
  Platform* platform_ = nullptr;
  bool stopped_ = false;
  SdlHost::Clock::time_point next_show_;  // a timedemo's next frame shown
};

}  // namespace veld
