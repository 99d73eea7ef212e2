/*
 * Joins the C library's local hour, minute and second with the hundredths of the same clock
 * reading: 01:02:03.45 gives 372345.
 */
#include "platform/host/common/time_of_day.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace veld {

int32_t LocalTimeOfDayCentis() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  int centis = static_cast<int>(millis.count() % 1000 / 10);
  // tm_sec can be 60 in a leap second; capped, the result stays below 8640000.
  int seconds = std::min(local.tm_sec, 59);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + seconds) * 100 + centis;
}

}  // namespace veld
