// Snapshots of what the display shows at given virtual times. Between two
// refreshes the display still shows the picture of the last one, so a shot
// between refreshes is taken from a copy of the screen made at that refresh.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/screen.h"

namespace veld {

class HeadlessHost;

class ShotSchedule {
 public:
  struct Shot {
    double seconds = 0;
    std::filesystem::path file;
    bool taken = false;    // the run reached the time
    bool written = false;  // and the file was written
    std::string error;     // why it was not
  };

  // Takes over the host's refresh hook.
  explicit ShotSchedule(HeadlessHost& host);

  void Add(double seconds, std::filesystem::path file);
  const std::deque<Shot>& Shots() const { return shots_; }

 private:
  struct Pending {
    Shot* shot;
    uint64_t tick;
    std::unique_ptr<Screen> shown;  // the screen at the last refresh before tick
  };

  void Refreshed(const Screen& screen, uint64_t tick);
  void Take(Pending& pending, const Screen& now);

  HeadlessHost& host_;
  std::deque<Shot> shots_;
  std::deque<Pending> pending_;
};

}  // namespace veld
