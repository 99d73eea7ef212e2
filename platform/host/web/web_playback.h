// A demo's playback on the page: the demo's ticks pass at the page's clock,
// 600 a second, the screen shows at the page's refresh, and nothing of the
// page's keys reaches the programs. A hidden or inactive page stands still;
// the page's stop (Esc, its button, another demo) ends the playback. The
// playback is silent.
#pragma once

#include <cstdint>

#include "platform/demo/demo_player.h"
#include "platform/host/web/web_host.h"

namespace veld {

class WebPlayback final : public PlaybackMachine {
 public:
  explicit WebPlayback(WebHost& host) : host_(host) {}

  void Attach(Platform& platform) override;
  void Serve() override;
  void PassTick() override;
  void Refresh() override;

 private:
  double DueMs(uint64_t tick) const;
  void Restart(double now);
  void ShowIfDue(double now);
  void Rest(double ms);

  WebHost& host_;
  Platform* platform_ = nullptr;
  double start_ms_ = 0;  // when tick 0 was due
  uint64_t ticks_ = 0;   // passed since start_ms_
  double awake_since_ = 0;
};

}  // namespace veld
