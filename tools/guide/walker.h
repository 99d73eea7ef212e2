// The guide run's player: each frame, a step or a turn towards the next cell
// of the shortest way through the maze to what the guide needs seen (the
// floor's map, the radar) and then to the goal, until the floor to show.
#pragma once

#include <string>

#include "game/core/game.h"

namespace veld::guide {

class Walker {
 public:
  // Walks floors below `last_floor` to their goal; on `last_floor`, once the
  // map and the radar are found, on towards the goal for `linger_ticks`.
  Walker(int last_floor, uint64_t linger_ticks) : last_floor_(last_floor), linger_(linger_ticks) {}
  // The key for the game as it stands at play tick `now`: "8", "4", "6",
  // or "" for none.
  std::string NextKey(const Game& g, uint64_t now);

 private:
  int last_floor_;
  uint64_t linger_;
  bool found_all_ = false;
  uint64_t found_at_ = 0;
};

}  // namespace veld::guide
