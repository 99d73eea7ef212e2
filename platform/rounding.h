// The machine's conversion of a real to an integer: to the nearest, exact
// halves to the even neighbour. Every program rounds through this one
// helper; a float argument widens to double exactly, so either rounds alike.
#pragma once

#include <cmath>

namespace veld {

inline int RoundHalfEven(double value) { return static_cast<int>(std::lrint(value)); }

}  // namespace veld
