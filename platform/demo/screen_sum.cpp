#include "platform/demo/screen_sum.h"

#include <cstring>

#include "platform/screen.h"

namespace veld {
namespace {

constexpr uint64_t kOffset = 1469598103934665603ull;  // FNV-1a's, taken a word at a time
constexpr uint64_t kPrime = 1099511628211ull;

uint64_t Mix(uint64_t h, uint64_t word) { return (h ^ word) * kPrime; }

}  // namespace

// Eight pixels a step: a whole game takes one sum a machine second, and a
// byte at a time would cost more than the frames it checks.
uint64_t ScreenSum(const Screen& screen) {
  uint64_t h = kOffset;
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  for (int i = 0; i < Screen::kPageSize; i += 8) {
    uint64_t word;
    std::memcpy(&word, page + i, sizeof word);
    h = Mix(h, word);
  }
  for (int i = 0; i < 16; ++i) h = Mix(h, static_cast<uint64_t>(screen.PaletteGrb(i)));
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const TextCell& cell = screen.Cell(row, column);
      h = Mix(h, cell.code | static_cast<uint64_t>(cell.colour) << 16 |
                     static_cast<uint64_t>(cell.part) << 24);
    }
  }
  return h ^ (h >> 29);
}

}  // namespace veld
