// The host's local time of day, as the machine's clock gives it.
#pragma once

#include <cstdint>

namespace veld {

// Hundredths of a second since local midnight, from the wall clock. A leap
// second stays in its minute.
int32_t LocalTimeOfDayCentis();

}  // namespace veld
