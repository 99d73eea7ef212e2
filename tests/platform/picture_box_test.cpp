// The page redraws only the rectangle of the picture that changed: the box
// must hold every changed word, and no more.
#include "platform/host/picture_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace veld {
namespace {

constexpr int kWidth = 640, kHeight = 400;

struct Pixel {
  int x, y;
};

struct BoxCase {
  const char* what;
  std::vector<Pixel> changed;
  PictureBox want;
};

class ChangedBoxTest : public ::testing::TestWithParam<BoxCase> {};

void ExpectBox(const PictureBox& box, const BoxCase& c) {
  EXPECT_EQ(box.x, c.want.x) << c.what;
  EXPECT_EQ(box.y, c.want.y) << c.what;
  EXPECT_EQ(box.width, c.want.width) << c.what;
  EXPECT_EQ(box.height, c.want.height) << c.what;
}

TEST_P(ChangedBoxTest, HoldsExactlyTheChangedWords) {
  std::vector<uint32_t> before(kWidth * kHeight, 0xFF102030u), after = before;
  for (const Pixel& p : GetParam().changed) after[size_t(p.y * kWidth + p.x)] ^= 0x00000100u;
  ExpectBox(ChangedBox(before.data(), after.data(), kWidth, kHeight), GetParam());
}

// The page's pixels, a byte each, compared sixteen at a time.
TEST_P(ChangedBoxTest, HoldsExactlyTheChangedBytes) {
  std::vector<uint8_t> before(kWidth * kHeight, 0x05), after = before;
  for (const Pixel& p : GetParam().changed) after[size_t(p.y * kWidth + p.x)] ^= 0x01;
  ExpectBox(ChangedByteBox(before.data(), after.data(), kWidth, kHeight), GetParam());
}

// Single words inside a group of four, at a group's edges and at the
// picture's corners, where an off-by-one in the group scan would show.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedBoxTest,
    ::testing::Values(BoxCase{"nothing", {}, {0, 0, 0, 0}},
                      BoxCase{"the first word", {{0, 0}}, {0, 0, 1, 1}},
                      BoxCase{"the last word", {{639, 399}}, {639, 399, 1, 1}},
                      BoxCase{"a word inside a group", {{6, 7}}, {6, 7, 1, 1}},
                      BoxCase{"two words of one group", {{5, 3}, {6, 3}}, {5, 3, 2, 1}},
                      BoxCase{"across groups and rows", {{3, 10}, {300, 200}}, {3, 10, 298, 191}},
                      BoxCase{"a column", {{100, 0}, {100, 399}}, {100, 0, 1, 400}},
                      BoxCase{"opposite corners", {{0, 399}, {639, 0}}, {0, 0, 640, 400}}));

// One changed element in the middle row, at every column of a width that
// leaves elements after the last whole group: the box is that element.
template <typename Element, typename BoxOf>
void ExpectEveryColumnSeen(int width, BoxOf box_of) {
  for (int x = 0; x < width; ++x) {
    std::vector<Element> before(size_t(width) * 3, Element(7)), after = before;
    after[size_t(width + x)] = Element(8);
    const PictureBox box = box_of(before.data(), after.data(), width, 3);
    EXPECT_EQ(box.x, x);
    EXPECT_EQ(box.width, 1) << "at " << x;
    EXPECT_EQ(box.y, 1);
    EXPECT_EQ(box.height, 1);
  }
}

TEST(ChangedBoxOddWidth, SeesTheWordsAfterTheLastGroup) {
  ExpectEveryColumnSeen<uint32_t>(10, ChangedBox);  // two groups of four and two words more
}

TEST(ChangedByteBoxOddWidth, SeesTheBytesAfterTheLastGroup) {
  ExpectEveryColumnSeen<uint8_t>(37, ChangedByteBox);  // two groups of sixteen and five bytes more
}

// A difference anywhere counts: in the sixteen-byte steps and in the bytes
// after them.
TEST(BytesDiffer, SeesADifferenceAtAnyPlace) {
  for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(10240)}) {
    const std::vector<uint8_t> a(n, 0x5A);
    EXPECT_FALSE(BytesDiffer(a.data(), a.data(), n)) << n;
    for (size_t at : {size_t(0), n / 2, n - 1}) {
      if (at >= n) continue;
      std::vector<uint8_t> b = a;
      b[at] ^= 0x80;
      EXPECT_TRUE(BytesDiffer(a.data(), b.data(), n)) << n << " at " << at;
    }
  }
}

}  // namespace
}  // namespace veld
