// VELDRAKE.CFG: the player's three settings and the launch flag by which each
// program checks who started it. Four decimal numbers, one per CR LF line.
#pragma once

#include <cstdint>

namespace veld {

class System;

inline constexpr char kConfigFileName[] = "VELDRAKE.CFG";
inline constexpr int kConfigChannel = 1;

struct Config {
  int16_t WallMode = 13;   // 13 wireframe, 1 paint
  int16_t KeyMode = 0;     // 0 one-press, 1 hold-to-move
  int16_t Speed = 4;       // ticks per frame, 0..18
  int16_t LaunchFlag = 0;  // 2 game may start, 1 ending may start, 0 neither
  bool operator==(const Config&) const = default;
};

// Reads the four number fields. A missing file or fewer than four numbers is
// the machine's fatal file error.
Config ReadConfig(System& system);

// Replaces the whole file with the four values (atomically: a failed write
// leaves the old file).
void WriteConfig(System& system, const Config& config);

}  // namespace veld
