#include "platform/host/sdl/sdl_playback.h"

#include "platform/errors.h"
#include "platform/host/common/stop_signals.h"
#include "platform/platform.h"

namespace veld {
namespace {

// As often as the window host asks for events when it runs a program.
constexpr auto kEventPollInterval = std::chrono::milliseconds(4);
// A timedemo shows a frame this often, so the screen moves while the
// presenting costs next to nothing of the time measured.
constexpr auto kTimedemoShowInterval = std::chrono::milliseconds(100);

}  // namespace

void SdlPlayback::Attach(Platform& platform) {
  platform_ = &platform;
  host_.DeferTicks();
  host_.Attach(platform);
  if (pace_ == Pace::Fastest) host_.StopSound();  // nothing to hear at that speed
}

// Esc is no key of the window host's own, so it is looked for among the
// waiting events before they are handled without giving keys to the programs.
bool SdlPlayback::EscapeWaiting() const {
  SDL_PumpEvents();
  SDL_Event events[32];
  const int n = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < n; ++i)
    if (events[i].key.keysym.sym == SDLK_ESCAPE) return true;
  return false;
}

void SdlPlayback::Serve() {
  const SdlHost::Clock::time_point now = SdlHost::Clock::now();
  if (now >= host_.next_events_) {
    host_.next_events_ = now + kEventPollInterval;
    if (EscapeWaiting()) stopped_ = true;
    if (host_.HandleEvents(false) == SdlHost::Input::Closed) host_.closed_ = true;
  }
  if (StopSignal() != 0) host_.closed_ = true;
  if (stopped_ || host_.closed_) throw HostStop{HostStop::Why::Closed};
  if (pace_ == Pace::Recorded) ShowIfDue();
}

// The window's refresh shows the screen; only the demo marks it shown.
void SdlPlayback::ShowIfDue() {
  const double now = host_.NowMs();
  if (!host_.refresh_.Due(now)) return;
  host_.display_->Show(platform_->screen);
  host_.refresh_.Shown(now);
}

void SdlPlayback::PassTick() {
  if (pace_ == Pace::Recorded) {
    while (!host_.sound_.TickDue()) {
      Serve();
      const SdlHost::Clock::time_point deadline =
          std::min(host_.At(host_.refresh_.NextMs()), SdlHost::Clock::now() + kEventPollInterval);
      host_.sound_.WaitForTick(host_.sound_.Ticks(), deadline);
    }
  }
  host_.sound_.ApplyTick();
}

void SdlPlayback::Refresh() {
  platform_->screen.MarkShown();
  if (pace_ != Pace::Fastest) return;
  const SdlHost::Clock::time_point now = SdlHost::Clock::now();
  if (now < next_show_) return;
  host_.display_->Show(platform_->screen);
  next_show_ = now + kTimedemoShowInterval;
}

}  // namespace veld
