// A demo's playback on the headless host: ticks pass in virtual time (at
// once, or paced by SetRealtime), with the host's hooks and actions, so
// veld-run's shots, sound and text work as in any run.
#pragma once

#include "platform/demo/demo_player.h"
#include "platform/host/headless/headless.h"

namespace veld {

class HeadlessPlayback final : public PlaybackMachine {
 public:
  explicit HeadlessPlayback(HeadlessHost& host) : host_(host) {}

  void Attach(Platform& platform) override;
  void Serve() override { HeadlessHost::StopOnSignal(); }
  void PassTick() override { host_.PassTick(); }
  void Refresh() override;

 private:
  HeadlessHost& host_;
  Platform* platform_ = nullptr;
};

}  // namespace veld
