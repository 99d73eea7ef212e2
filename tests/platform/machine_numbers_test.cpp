// The machine's rounding and colour packing, which every program shares.
#include <gtest/gtest.h>

#include <utility>

#include "platform/colour.h"
#include "platform/rounding.h"

namespace veld {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},    {2.5f, 2},    {-0.5f, 0},
                                         {-1.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-41.6667f, -42}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

// A double is rounded from its own value: 15 x 0.9f lies just below 13.5.
TEST(RoundHalfEven, DoublesAreRoundedFromTheirExactValue) {
  const std::pair<double, int> cases[] = {
      {13.5, 14}, {12.5, 12}, {15.0 * static_cast<double>(0.9f), 13}, {-2.5, -2}, {3.0, 3}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(PackedColour, GreenIsTheHighDigitAndBlueTheLow) {
  struct Case {
    PaletteEntry entry;
    int packed;
  } cases[] = {{{0, 0, 0}, 0x000},  {{12, 6, 4}, 0xC64}, {{15, 0, 0}, 0xF00},
               {{0, 15, 0}, 0x0F0}, {{0, 0, 15}, 0x00F}, {{15, 15, 15}, 0xFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry.Packed(), c.packed);
    EXPECT_EQ(PackedColour(c.entry.G, c.entry.R, c.entry.B), c.packed);
  }
}

}  // namespace
}  // namespace veld
