// The shape of VELDRAKE.DAT, shared by the game that reads it, the assembler
// that writes it (tools/assemble) and their tests: 135 images of 9 x 16
// palette digits, one image a line. Adding images starts here.
#pragma once

#include <array>
#include <cstdint>

namespace veld {

inline constexpr char kSpriteFileName[] = "VELDRAKE.DAT";
inline constexpr int kSprites = 135;  // images 1..135
inline constexpr int kSpriteColumns = 9;
inline constexpr int kSpriteRows = 16;
inline constexpr int kSpriteDigits = kSpriteColumns * kSpriteRows;  // 144, a line

// One image: [column 0..8][row 0..15], row 0 at the bottom; 0 is transparent.
using SpriteImage = std::array<std::array<int16_t, kSpriteRows>, kSpriteColumns>;

}  // namespace veld
