// The window host: presents the machine in an SDL window at 60 Hz, feeds it
// the keyboard, game controllers, the wall clock and the 600 Hz play tick, and
// sounds its voice.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/host/common/refresh_schedule.h"
#include "platform/host/sdl/sdl_display.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/sdl_pads.h"
#include "platform/host/sdl/sdl_sound.h"

namespace veld {

class SdlHost final : public Host {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window; nullptr and a message when there is no display.
  // `name` starts the host's own messages on standard error.
  static std::unique_ptr<SdlHost> Open(std::string name, const WindowIdentity& identity,
                                       std::string* error);
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;
  ~SdlHost() override;

  void Attach(Platform& platform) override;  // starts the play tick
  void Pump() override;                      // throws HostStop{Closed} once closed
  void WaitTick() override;
  uint64_t PlayTicks() const override { return sound_.Ticks(); }
  int32_t TimeOfDayCentis() override;

  // Stops the play tick; call before the Platform goes away.
  void StopSound() { sound_.Stop(); }
  // For recording a demo, before the Platform attaches: play ticks then
  // reach the programs only inside Pump and WaitTick (deferred_ticks.h).
  void DeferTicks() { sound_.DeferTicks(); }
  // Says `note` in the window's title, after the game's name.
  void ShowNote(const std::string& note);
  // After a run: keeps showing the screen until a key, a close of the window
  // or `limit` (none: no limit).
  void ShowUntilKey(std::optional<std::chrono::milliseconds> limit);

 private:
  enum class Input { None, Key, Closed };

  SdlHost(std::string name, std::unique_ptr<SdlDisplay> display);
  void SaySilent(const char* why) const;
  Input HandleEvents(bool deliver_keys);
  Input HandleKeyDown(const SDL_KeyboardEvent& key, bool deliver_keys);
  Input HandlePad(const SDL_Event& event, bool deliver_keys);
  bool HandleHostKey(const SDL_KeyboardEvent& key);
  // `repeat`: the keyboard's or the controller's repeat of a held input.
  void Deliver(std::string key, bool repeat);
  void RefreshIfDue();
  // The host's milliseconds since it opened, and back to the clock.
  double NowMs() const;
  Clock::time_point At(double ms) const;
  void SaveScreenshot();

  std::string name_;
  Platform* platform_ = nullptr;
  std::unique_ptr<SdlDisplay> display_;
  SdlKeys keys_;
  std::unique_ptr<SdlPads> pads_;
  SdlSound sound_;
  bool closed_ = false;
  Clock::time_point next_events_;  // no event poll before this
  const Clock::time_point epoch_ = Clock::now();
  RefreshSchedule refresh_;

  friend class SdlPlayback;  // a demo's playback in the window (sdl_playback.h)
};

}  // namespace veld
