// A field of a fixed table: one 16-bit value per slot, slots numbered from 1.
// Element 0 exists and is never used by the game.
#pragma once

#include <array>
#include <cstdint>

namespace veld {

template <int N>
using SlotArray = std::array<int16_t, N + 1>;

}  // namespace veld
