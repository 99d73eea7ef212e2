// VELDRAKE.CFG: the player's three settings and the launch flag by which each
// program checks who started it, four decimal numbers, one per CR LF line;
// and the names of the three programs the flag hands over between.
#pragma once

#include <cstdint>

namespace veld {

class System;

inline constexpr char kConfigFileName[] = "VELDRAKE.CFG";
inline constexpr int kConfigChannel = 1;

// The three programs by the names they start one another with.
inline constexpr char kTitleProgram[] = "VELDOPEN";
inline constexpr char kGameProgram[] = "VELDRAKE";
inline constexpr char kEndingProgram[] = "VELDFINI";

// WallMode, also the colour of the wall outlines.
enum WallStyle : int16_t { kWireframe = 13, kPaint = 1 };
// KeyMode: with one press a key keeps acting until another comes.
enum KeyStyle : int16_t { kOnePress = 0, kHoldToMove = 1 };
// LaunchFlag: which program may run next.
enum Launch : int16_t { kLaunchNone = 0, kLaunchEnding = 1, kLaunchGame = 2 };

struct Config {
  int16_t WallMode = kWireframe;
  int16_t KeyMode = kOnePress;
  int16_t Speed = 4;  // ticks per frame, 0..18
  int16_t LaunchFlag = kLaunchNone;
  bool operator==(const Config&) const = default;
};

// Reads the four number fields. A missing file or fewer than four numbers is
// the machine's fatal file error.
Config ReadConfig(System& system);

// Replaces the whole file with the four values (atomically: a failed write
// leaves the old file).
void WriteConfig(System& system, const Config& config);

}  // namespace veld
