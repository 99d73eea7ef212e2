#include "platform/host/libretro/resumed_run.h"

#include "platform/errors.h"
#include "platform/platform.h"

namespace veld {

void UnseenPlayback::PassTick() { platform_->music.Tick(); }

void UnseenPlayback::Refresh() { platform_->screen.MarkShown(); }

void ResumedRun::Attach(Platform& platform) {
  player_.Attach(platform);
  live_.Attach(platform);
}

// The state was taken at a refresh, with the programs inside a call: the
// last call played ends there too, so the live host ends that frame.
template <typename Call>
void ResumedRun::Play(Call&& call) {
  try {
    call();
  } catch (const HostStop&) {
    if (player_.Finish(ShellResult{ShellResult::How::Closed}) != DemoPlayer::Outcome::Matched)
      throw;
    playing_ = false;
    live_.ContinueFrom(player_.PlayTicks());
    live_.EndFrame();
  }
}

void ResumedRun::Pump() {
  if (!playing_) return live_.Pump();
  Play([this] { player_.Pump(); });
}

void ResumedRun::WaitTick() {
  if (!playing_) return live_.WaitTick();
  Play([this] { player_.WaitTick(); });
}

uint64_t ResumedRun::PlayTicks() const {
  return playing_ ? player_.PlayTicks() : live_.PlayTicks();
}

int32_t ResumedRun::TimeOfDayCentis() {
  return playing_ ? player_.TimeOfDayCentis() : live_.TimeOfDayCentis();
}

void ResumedRun::ProgramStarted(std::string_view name) {
  if (playing_) player_.ProgramStarted(name);
}

}  // namespace veld
