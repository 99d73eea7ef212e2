// The game's arithmetic: reals become integers by rounding to the nearest,
// exact halves to the even neighbour; headings stay in 0..359.
#pragma once

#include <cmath>
#include <cstdint>

namespace veld {

inline int16_t Rounded(float v) { return static_cast<int16_t>(std::lrint(v)); }

// One correction is enough: no change of a heading exceeds one turn.
inline int16_t WrapHeading(int h) {
  if (h < 0) h += 360;
  if (h >= 360) h -= 360;
  return static_cast<int16_t>(h);
}

// A phase in degrees, advanced and brought back under 360 by one subtraction.
inline void AdvancePhase(float& phase, float step) {
  phase += step;
  if (phase >= 360) phase -= 360;
}

}  // namespace veld
