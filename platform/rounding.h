// The machine's conversion of a real to an integer: to the nearest, exact
// halves to the even neighbour. Every program rounds through this one
// helper; a float argument widens to double exactly, so either rounds alike.
#pragma once

#include <cmath>

// Fast math lets the compiler reorder and fuse the arithmetic that the
// programs round step by step, so the same keys would give another game.
#if defined(__FAST_MATH__)
#error "the programs' arithmetic must stay exact: build without -ffast-math or -Ofast"
#endif

namespace veld {

inline int RoundHalfEven(double value) { return static_cast<int>(std::lrint(value)); }

}  // namespace veld
