// The display's 60 Hz refresh, due every 1/60 s counted from a start (never
// from "now plus a frame"), so the refreshes never drift. Times are the
// host's own milliseconds.
#pragma once

#include <cstdint>

namespace veld {

class RefreshSchedule {
 public:
  static constexpr int kPerSecond = 60;

  void Start(double now_ms) {
    start_ms_ = now_ms;
    done_ = 0;
  }
  // When the next refresh is due.
  double NextMs() const { return start_ms_ + static_cast<double>(done_ + 1) * 1000.0 / kPerSecond; }
  bool Due(double now_ms) const { return now_ms >= NextMs(); }
  // A refresh was shown at now. After a long stall (a busy machine, a hidden
  // page) the count jumps ahead: showing the same picture several times over
  // helps nobody.
  void Shown(double now_ms) {
    ++done_;
    if (NextMs() <= now_ms)
      done_ = static_cast<uint64_t>((now_ms - start_ms_) * kPerSecond / 1000.0);
  }

 private:
  double start_ms_ = 0;
  uint64_t done_ = 0;  // refreshes since the start
};

}  // namespace veld
