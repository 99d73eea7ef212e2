// The game's arithmetic: every stored value is 16-bit, reals are rounded the
// machine's way into one, and headings stay in 0..359.
#pragma once

#include <cstdint>

#include "platform/rounding.h"

namespace veld {

// A value stored into one of the game's 16-bit fields.
constexpr int16_t I16(int v) { return static_cast<int16_t>(v); }

inline int16_t Rounded(float v) { return I16(RoundHalfEven(v)); }

// One correction is enough: no change of a heading exceeds one turn.
inline int16_t WrapHeading(int h) {
  if (h < 0) h += 360;
  if (h >= 360) h -= 360;
  return I16(h);
}

// A phase in degrees, advanced and brought back under 360 by one subtraction.
inline void AdvancePhase(float& phase, float step) {
  phase += step;
  if (phase >= 360) phase -= 360;
}

}  // namespace veld
