#include "data/config.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/errors.h"
#include "platform/system.h"

namespace veld {
namespace {

[[noreturn]] void ThrowOutOfRange(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.15g", value);
  ThrowArgumentError(kConfigFileName,
                     std::string("the number ") + digits + " is out of range of a setting");
}

// The values are kept in 16-bit variables: a number is rounded to the nearest
// integer (halves to even), and one that does not fit is an argument error
// rather than a silently changed setting.
int16_t ReadSetting(System& system) {
  double value = std::nearbyint(system.ReadNumberField(kConfigChannel));
  if (!(value >= INT16_MIN && value <= INT16_MAX)) ThrowOutOfRange(value);
  return static_cast<int16_t>(value);
}

}  // namespace

Config ReadConfig(System& system) {
  system.OpenSequentialFile(kConfigFileName, kConfigChannel, FileMode::Read);
  Config config;
  config.WallMode = ReadSetting(system);
  config.KeyMode = ReadSetting(system);
  config.Speed = ReadSetting(system);
  config.LaunchFlag = ReadSetting(system);
  system.CloseFile(kConfigChannel);
  return config;
}

void WriteConfig(System& system, const Config& config) {
  system.OpenSequentialFile(kConfigFileName, kConfigChannel, FileMode::Write);
  system.WriteNumberLine(kConfigChannel, config.WallMode);
  system.WriteNumberLine(kConfigChannel, config.KeyMode);
  system.WriteNumberLine(kConfigChannel, config.Speed);
  system.WriteNumberLine(kConfigChannel, config.LaunchFlag);
  system.CloseFile(kConfigChannel);
}

}  // namespace veld
