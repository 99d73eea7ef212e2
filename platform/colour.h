// One colour of the machine's 16-entry palette: green, red and blue, 0..15
// each, as its registers take them. Screen::SetPalette wants the three packed
// into one 12-bit value, green in the high digit.
#pragma once

#include <cstdint>

namespace veld {

constexpr int PackedColour(int g, int r, int b) { return g * 256 + r * 16 + b; }

struct PaletteEntry {
  int16_t G = 0;
  int16_t R = 0;
  int16_t B = 0;
  constexpr int Packed() const { return PackedColour(G, R, B); }
  bool operator==(const PaletteEntry&) const = default;
};

}  // namespace veld
