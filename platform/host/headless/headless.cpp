/*
 * Runs the programs on a tick counter: each wait passes one tick, which keeps the pace if asked,
 * ticks the music, calls the hooks and hands over scripted keys and actions that have come due.
 * Pump delivers what is due without advancing time. Attach must come first, since music, keys and
 * hooks all go through platform_. A stop signal or the time limit ends the run by a HostStop
 * thrown out of these calls.
 */
#include "platform/host/headless/headless.h"

#include <cmath>
#include <thread>

#include "platform/errors.h"
#include "platform/host/common/stop_signals.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace veld {

HeadlessHost::HeadlessHost(int32_t start_clock_centis) : start_centis_(start_clock_centis) {}

void HeadlessHost::Attach(Platform& platform) { platform_ = &platform; }

uint64_t HeadlessHost::TicksOf(double seconds) {
  return seconds <= 0 ? 0 : static_cast<uint64_t>(std::llround(seconds * kTicksPerSecond));
}

int32_t HeadlessHost::TimeOfDayCentis() {
  constexpr int64_t kDay = 24LL * 60 * 60 * 100;
  // Six ticks make a hundredth; the modulo wraps at midnight, so a start of 8639999 reads 0 from
  // tick 6 on.
  return static_cast<int32_t>((start_centis_ + static_cast<int64_t>(ticks_ / 6)) % kDay);
}

void HeadlessHost::AddKeys(double seconds, const std::string& sjis_keys) {
  uint64_t at = TicksOf(seconds);
  for (size_t i = 0; i < sjis_keys.size();) {
    // A lead byte takes the byte after it along as one key; at the very end of the string it goes
    // alone.
    size_t n =
        IsSjisLead(static_cast<unsigned char>(sjis_keys[i])) && i + 1 < sjis_keys.size() ? 2 : 1;
    keys_.emplace(at, ScriptKey{sjis_keys.substr(i, n), false});
    i += n;
  }
}

void HeadlessHost::AddHeldKey(double from, double until, const std::string& sjis_key) {
  const uint64_t down = TicksOf(from), up = TicksOf(until);
  keys_.emplace(down, ScriptKey{sjis_key, false});
  // Held from 0 to 1 s, a key goes down at tick 0 and repeats at 300, 320 and so on to 580; tick
  // 600 gets none.
  for (uint64_t t = down + kRepeatDelayTicks; t < up; t += kRepeatIntervalTicks)
    keys_.emplace(t, ScriptKey{sjis_key, true});
}

void HeadlessHost::AddAction(double seconds, std::function<void(Platform&)> action) {
  actions_.emplace(TicksOf(seconds), std::move(action));
}

void HeadlessHost::SetTimeLimit(double seconds) { limit_ = TicksOf(seconds); }

void HeadlessHost::DeliverDue() {
  while (!actions_.empty() && actions_.begin()->first <= ticks_) {
    // Out of the map before it runs, so an action can add others without the erase hitting the
    // wrong entry.
    auto action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action(*platform_);
  }
  while (!keys_.empty() && keys_.begin()->first <= ticks_) {
    ScriptKey& k = keys_.begin()->second;
    platform_->system.PushKey(std::move(k.key), k.repeat);
    keys_.erase(keys_.begin());
  }
}

void HeadlessHost::SetRealtime() {
  realtime_ = true;
  pace_start_tick_ = ticks_;
  pace_start_ = std::chrono::steady_clock::now();
}

// Sleeps to the tick's absolute deadline, so the pace never drifts.
void HeadlessHost::KeepPace() const {
  uint64_t n = ticks_ - pace_start_tick_;
  std::this_thread::sleep_until(pace_start_ +
                                std::chrono::nanoseconds(n * 1'000'000'000ULL / kTicksPerSecond));
}

void HeadlessHost::Pump() {
  StopOnSignal();
  DeliverDue();
}

void HeadlessHost::WaitTick() {
  StopOnSignal();
  if (PassTick()) platform_->screen.MarkShown();
}

void HeadlessHost::StopOnSignal() {
  if (StopSignal() != 0) throw HostStop{HostStop::Why::Closed};
}

bool HeadlessHost::PassTick() {
  // Checked before counting: with a limit of 600, tick 600 still passes and the next call throws.
  if (ticks_ >= limit_) throw HostStop{HostStop::Why::TimeLimit};
  ++ticks_;
  if (realtime_) KeepPace();
  platform_->music.Tick();
  if (tick_hook_) tick_hook_(*platform_);
  DeliverDue();
  if (ticks_ % kTicksPerRefresh != 0) return false;
  if (refresh_hook_) refresh_hook_(*platform_);
  return true;
}

}  // namespace veld
