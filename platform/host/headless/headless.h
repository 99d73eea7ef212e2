// The headless host: a virtual clock that advances only where the machine
// would wait, keys from a script, and hooks that see every play tick and
// every display refresh. It backs the tests and veld-run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace veld {

class HeadlessHost : public Host {
 public:
  static constexpr int kTicksPerSecond = 600;
  static constexpr int kTicksPerRefresh = 10;  // 60 Hz display

  // start_clock_centis: time of day at tick 0, hundredths since midnight.
  explicit HeadlessHost(int32_t start_clock_centis = 0);

  void Attach(Platform& platform) override;
  void Pump() override;
  void WaitTick() override;
  uint64_t PlayTicks() const override { return ticks_; }
  int32_t TimeOfDayCentis() override;

  // A held key repeats as a keyboard's usually does: after half a second,
  // 30 times a second.
  static constexpr int kRepeatDelayTicks = 300;
  static constexpr int kRepeatIntervalTicks = 20;

  // Keys (Shift-JIS, one key per character) delivered at virtual time t.
  void AddKeys(double seconds, const std::string& sjis_keys);
  // One key (Shift-JIS) pressed at `from` and held until `until`: the press,
  // then the keyboard's repeats while it is held.
  void AddHeldKey(double from, double until, const std::string& sjis_key);
  // Called once when virtual time first reaches t (before that tick's refresh).
  void AddAction(double seconds, std::function<void(Platform&)> action);
  // WaitTick throws HostStop{TimeLimit} once virtual time reaches t.
  void SetTimeLimit(double seconds);
  // Called after every play tick (for WAV capture and measurements).
  void SetTickHook(std::function<void(Platform&)> hook) { tick_hook_ = std::move(hook); }
  // Called at every display refresh, before the screen is marked shown.
  void SetRefreshHook(std::function<void(Platform&)> hook) { refresh_hook_ = std::move(hook); }
  // Paces virtual time to the wall clock from now on: a virtual second then
  // takes a real one (for watching or hearing a run).
  void SetRealtime();

  // One play tick as WaitTick passes it: the time limit, the pace, the
  // music, the tick hook, what is due; on a refresh tick the refresh hook,
  // and then true. The screen is not marked shown: WaitTick does that, a
  // demo's playback only where its recording did.
  bool PassTick();

  static uint64_t TicksOf(double seconds);
  Platform& Machine() { return *platform_; }
  // A stop signal ends the run as a closed window does (stop_signals.h).
  static void StopOnSignal();

 private:
  void DeliverDue();
  void KeepPace() const;

  Platform* platform_ = nullptr;
  int32_t start_centis_;
  uint64_t ticks_ = 0;
  uint64_t limit_ = UINT64_MAX;
  struct ScriptKey {
    std::string key;
    bool repeat;
  };
  std::multimap<uint64_t, ScriptKey> keys_;
  std::multimap<uint64_t, std::function<void(Platform&)>> actions_;
  std::function<void(Platform&)> tick_hook_;
  std::function<void(Platform&)> refresh_hook_;
  bool realtime_ = false;
  uint64_t pace_start_tick_ = 0;
  std::chrono::steady_clock::time_point pace_start_;
};

}  // namespace veld
