#include "platform/host/web/web_playback.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/host/web/web_page.h"
#include "platform/platform.h"

namespace veld {
namespace {

constexpr double kTickMs = 1000.0 / 600;
// A playback that falls this far behind the clock (the browser was busy)
// goes on from where it is rather than racing to catch up.
constexpr double kMostBehindMs = 250;
// The page gets its turn at least this often, even through a stretch of
// calls that pass no tick.
constexpr double kLongestAwakeMs = 50;

double Now() { return emscripten_get_now(); }

}  // namespace

void WebPlayback::Attach(Platform& platform) {
  platform_ = &platform;
  host_.platform_ = &platform;  // the page's text and sound questions
  Restart(Now());
}

void WebPlayback::Restart(double now) {
  start_ms_ = now;
  ticks_ = 0;
  awake_since_ = now;
  host_.refresh_.Start(now);
}

double WebPlayback::DueMs(uint64_t tick) const {
  return start_ms_ + static_cast<double>(tick) * kTickMs;
}

void WebPlayback::Serve() {
  if (host_.stop_asked_) throw HostStop{HostStop::Why::Closed};
  if (host_.suspended_) {
    while (host_.suspended_ && !host_.stop_asked_) veld_web_wait(-1);
    if (host_.stop_asked_) throw HostStop{HostStop::Why::Closed};
    Restart(Now());
  }
  const double now = Now();
  ShowIfDue(now);
  if (now - awake_since_ > kLongestAwakeMs) Rest(0);
}

void WebPlayback::ShowIfDue(double now) {
  if (!host_.refresh_.Due(now)) return;
  host_.display_.Show(platform_->screen);
  host_.refresh_.Shown(now);
}

// Back to the browser for `ms`, or until the page has something.
void WebPlayback::Rest(double ms) {
  veld_web_wait(ms);
  awake_since_ = Now();
}

void WebPlayback::PassTick() {
  for (;;) {
    Serve();
    const double now = Now();
    const double due = DueMs(ticks_ + 1);
    if (now >= due) {
      if (now - due > kMostBehindMs) Restart(now);
      break;
    }
    Rest(std::min(due, host_.refresh_.NextMs()) - now);
  }
  ++ticks_;
  platform_->music.Tick();
}

// The demo's refresh: the flip the programs wait for counts as shown; the
// page shows the screen at its own refresh.
void WebPlayback::Refresh() { platform_->screen.MarkShown(); }

}  // namespace veld
