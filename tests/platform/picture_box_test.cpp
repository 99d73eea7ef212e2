// The page redraws only the rectangle of the picture that changed: the box
// must hold every changed word, and no more.
#include "platform/host/common/picture_box.h"

#include <gtest/gtest.h>

#include <random>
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

// The page's pixels, a byte each.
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
// leaves elements after the last whole step of 64 or eight bytes: the box is
// that element.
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
  ExpectEveryColumnSeen<uint32_t>(10, ChangedBox);  // five steps of eight bytes
  ExpectEveryColumnSeen<uint32_t>(37, ChangedBox);  // two of 64, two of eight and a word
}

TEST(ChangedByteBoxOddWidth, SeesTheBytesAfterTheLastGroup) {
  ExpectEveryColumnSeen<uint8_t>(37, ChangedByteBox);   // four steps of eight and five bytes
  ExpectEveryColumnSeen<uint8_t>(150, ChangedByteBox);  // two of 64, two of eight and six bytes
}

// A difference anywhere counts: in the 64-byte steps, in the eight-byte
// steps after them and in the bytes after those.
TEST(BytesDiffer, SeesADifferenceAtAnyPlace) {
  for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(63), size_t(64),
                   size_t(65), size_t(10240)}) {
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

// Every element looked at, one by one.
template <typename T>
PictureBox PlainBox(const std::vector<T>& before, const std::vector<T>& after, int width) {
  int x0 = width, x1 = 0, y0 = -1, y1 = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    const int x = int(i % size_t(width)), y = int(i / size_t(width));
    x0 = std::min(x0, x);
    x1 = std::max(x1, x + 1);
    if (y0 < 0) y0 = y;
    y1 = y + 1;
  }
  if (y0 < 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Up to three bytes changed at random places.
template <typename T>
std::vector<T> WithChanges(std::vector<T> picture, std::mt19937& rng) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(picture.data());
  const size_t n = picture.size() * sizeof(T);
  for (int k = int(rng() % 4); k > 0; --k) bytes[rng() % n] ^= uint8_t(1 + rng() % 255);
  return picture;
}

template <typename T>
std::vector<T> RandomPicture(size_t n, std::mt19937& rng) {
  std::vector<T> picture(n);
  for (T& e : picture) e = T(rng());
  return picture;
}

// The scans step 64 bytes, then eight, then one, from each end of a row:
// over many random pictures of these widths a row's first and last changes
// fall in every kind of step, together or alone, and in any byte of a word.
// TakeChangedByteBox finds the same box and leaves `before` equal to
// `after`.
TEST(ChangedBoxes, MatchThePlainScanAndTakeTheChangedBytes) {
  std::mt19937 rng(11);
  for (int width : {1, 5, 8, 9, 37, 64, 65, 150, 640}) {
    for (int trial = 0; trial < 200; ++trial) {
      SCOPED_TRACE(::testing::Message() << "width " << width << ", trial " << trial);
      const int height = 1 + int(rng() % 4);
      const size_t n = size_t(width) * size_t(height);
      const std::vector<uint8_t> before = RandomPicture<uint8_t>(n, rng);
      const std::vector<uint8_t> after = WithChanges(before, rng);
      const PictureBox want = PlainBox(before, after, width);
      ExpectBox(ChangedByteBox(before.data(), after.data(), width, height), {"bytes", {}, want});
      std::vector<uint8_t> taken = before;
      ExpectBox(TakeChangedByteBox(taken.data(), after.data(), width, height),
                {"taken bytes", {}, want});
      ASSERT_EQ(taken, after);
      const std::vector<uint32_t> words = RandomPicture<uint32_t>(n, rng);
      const std::vector<uint32_t> changed = WithChanges(words, rng);
      ExpectBox(ChangedBox(words.data(), changed.data(), width, height),
                {"words", {}, PlainBox(words, changed, width)});
    }
  }
}

}  // namespace
}  // namespace veld
