// A plane byte's eight bits, the top bit the leftmost pixel, as a word of
// eight bytes 0 or 1 whose first byte in memory is the leftmost pixel's.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace veld {

struct PlaneBits {
  std::array<std::array<uint8_t, 8>, 256> bytes{};
  constexpr PlaneBits() {
    for (int b = 0; b < 256; ++b)
      for (int x = 0; x < 8; ++x) bytes[size_t(b)][size_t(x)] = (b >> (7 - x)) & 1;
  }
  uint64_t Of(uint8_t b) const {
    uint64_t word;
    std::memcpy(&word, bytes[b].data(), sizeof word);
    return word;
  }
};
inline constexpr PlaneBits kPlaneBits;

}  // namespace veld
