// A run that goes on from a save state. A state is the demo of the run so
// far; loading it plays that demo back unseen, as fast as the processor
// allows, and at its end hands the programs to the live host, which goes on
// from the same play tick. The programs cannot tell the two apart, and a
// recorder above sees one run from its start.
#pragma once

#include <cstdint>

#include "platform/demo/demo_player.h"
#include "platform/host.h"
#include "platform/host/libretro/core_host.h"
#include "platform/shell.h"

namespace veld {

// The unseen playback: ticks reach the music at once, nothing is shown.
class UnseenPlayback final : public PlaybackMachine {
 public:
  void Attach(Platform& platform) override { platform_ = &platform; }
  void Serve() override {}
  void PassTick() override;
  void Refresh() override;

 private:
  Platform* platform_ = nullptr;
};

class ResumedRun final : public Host, public ShellObserver {
 public:
  ResumedRun(DemoPlayer& player, CoreHost& live) : player_(player), live_(live) {}

  void Attach(Platform& platform) override;
  void Pump() override;
  void WaitTick() override;
  uint64_t PlayTicks() const override;
  int32_t TimeOfDayCentis() override;
  void ProgramStarted(std::string_view name) override;

  bool Playing() const { return playing_; }

 private:
  // Runs one of the player's calls; at the demo's end (its stop, a run
  // closed at the moment the state was taken) the live host takes over.
  template <typename Call>
  void Play(Call&& call);

  DemoPlayer& player_;
  CoreHost& live_;
  bool playing_ = true;
};

}  // namespace veld
