/*
 * Saves the screen as PNG at given virtual times. Each request becomes an action on the host; the
 * refresh hook copies the screen ahead for requests due before the next refresh, and the action
 * writes that copy or, where none was made, the live screen.
 */
#include "platform/host/headless/headless_shots.h"

#include "platform/host/common/png.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"

namespace veld {

ShotSchedule::ShotSchedule(HeadlessHost& host) : host_(host) {
  host_.SetRefreshHook(
      [this](Platform& platform) { Refreshed(platform.screen, host_.PlayTicks()); });
}

void ShotSchedule::Add(double seconds, std::filesystem::path file) {
  Shot& shot = shots_.emplace_back();
  shot.seconds = seconds;
  shot.file = std::move(file);
  // The action keeps a reference to this element and the element a pointer to its shot; a deque
  // leaves both valid as it grows at the end.
  Pending& pending = pending_.emplace_back(Pending{&shot, HeadlessHost::TicksOf(seconds), nullptr});
  host_.AddAction(seconds,
                  [this, &pending](Platform& platform) { Take(pending, platform.screen); });
}

// Only shots that fall before the next refresh need this refresh's picture,
// so a copy is made once per shot at most.
void ShotSchedule::Refreshed(const Screen& screen, uint64_t tick) {
  for (Pending& p : pending_) {
    // After the refresh at tick 600 this holds for ticks 601 to 609; a shot at 610 uses the live
    // screen.
    bool before_next = p.tick > tick && p.tick < tick + HeadlessHost::kTicksPerRefresh;
    if (!p.shot->taken && before_next) p.shown = std::make_unique<Screen>(screen);
  }
}

void ShotSchedule::Take(Pending& pending, const Screen& now) {
  pending.shot->taken = true;
  pending.shot->written =
      SaveScreenPng(pending.shown ? *pending.shown : now, pending.shot->file, &pending.shot->error);
  pending.shown.reset();
}

}  // namespace veld
