// Plane bytes written straight into the active page, and bytes read from a
// file of the game directory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/host/headless/headless.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

using test::ErrorOf;

class PlaneBytesTest : public ::testing::Test {
 protected:
  // The body runs after the member initialisers, so s is already bound although it is declared
  // further down. Page 1 is left both active and visible, so a test that works on page 0 has to
  // select it first.
  PlaneBytesTest() {
    // Colour 5 (bits 0 and 2) everywhere on both pages.
    for (int page = 0; page <= 1; ++page) {
      s.SetScreenPages(page, page);
      s.FillBox(At(0, 0), At(639, 399), 5);
    }
  }
  std::unique_ptr<Screen> owned = std::make_unique<Screen>();
  Screen& s = *owned;
};

TEST_F(PlaneBytesTest, EachBitSetsOrClearsItsPlaneOfOnePixelLeftmostInTheTopBit) {
  struct Case {
    int plane, offset;
    uint8_t byte;
    // A row takes 640 / 8 = 80 bytes. Offset 81 is therefore row 1, byte 1, which starts at x = 8,
    // and 31999 = 399 * 80 + 79 starts at x = 79 * 8 = 632.
    int row, x;      // the first pixel the byte covers
    // Worked out from the fill colour 5 (binary 0101): setting plane 1 gives 7 and setting plane 3
    // gives 13, while clearing plane 0 gives 4 and clearing plane 2 gives 1. Where the plane's bit
    // already has the wanted value the colour stays 5.
    int set, clear;  // colour of a pixel whose bit is set, and of one whose bit is clear
  };
  const Case cases[] = {
      {0, 0, 0x80, 0, 0, 5, 4},  {1, 0, 0x80, 0, 0, 7, 5},   {2, 0, 0x80, 0, 0, 5, 1},
      {3, 0, 0x80, 0, 0, 13, 5}, {3, 81, 0x80, 1, 8, 13, 5}, {1, 31999, 0x80, 399, 632, 7, 5},
  };
  for (const Case& c : cases) {
    s.SetScreenPages(1, 1);
    // The cases share one screen, so each needs the fill again or it would see the planes changed
    // by the case before.
    s.FillBox(At(0, 0), At(639, 399), 5);
    s.WritePlaneBytes(c.plane, c.offset, std::string(1, static_cast<char>(c.byte)));
    SCOPED_TRACE(testing::Message() << "plane " << c.plane << " byte " << c.offset);
    EXPECT_EQ(s.Pixel(1, c.x, c.row), c.set);
    // 0x80 has its top bit alone set, so the other seven pixels must take the colour for a clear
    // bit.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(s.Pixel(1, c.x + i, c.row), c.clear) << i;
    // Pixels the byte does not cover, and the other page, keep colour 5.
    if (c.x > 0) {
      EXPECT_EQ(s.Pixel(1, c.x - 1, c.row), 5);
    }
    if (c.x + 8 < 640) {
      EXPECT_EQ(s.Pixel(1, c.x + 8, c.row), 5);
    }
    EXPECT_EQ(s.Pixel(0, c.x, c.row), 5);
  }
}

// Random bytes into every plane over a page of every colour, against the
// pixels changed bit by bit.
TEST_F(PlaneBytesTest, ManyBytesMatchTheirBitsOnAnyPage) {
  std::mt19937 rng(4);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  s.SetScreenPages(0, 0);
  for (int i = 0; i < 300; ++i)
    s.FillBox(At(float(pick(0, 639)), float(pick(0, 399))), Step(float(pick(0, 90)), 30),
              pick(0, 15));
  for (int round = 0; round < 40; ++round) {
    const int plane = pick(0, 3), offset = pick(0, Screen::kPlaneBytes - 1);
    // The length may be 0 and reaches at most to the last byte of the plane, so no round asks for
    // a write that would be refused.
    std::string bytes(size_t(pick(0, Screen::kPlaneBytes - offset)), '\0');
    for (char& b : bytes) b = static_cast<char>(pick(0, 255));
    std::vector<uint8_t> expected(s.PageData(0), s.PageData(0) + Screen::kPageSize);
    for (size_t k = 0; k < bytes.size(); ++k) {
      for (int i = 0; i < 8; ++i) {
        // Byte k covers eight pixels from (offset + k) * 8. With offset 81 and k = 0 that is pixel
        // 648, or row 1, x = 8.
        uint8_t& p = expected[(size_t(offset) + k) * 8 + size_t(i)];
        const bool on = (static_cast<uint8_t>(bytes[k]) >> (7 - i)) & 1;
        // The shift binds tighter than the bitwise or, so this sets or clears the bit 1 << plane
        // and leaves the other three planes alone.
        p = static_cast<uint8_t>(on ? p | 1 << plane : p & ~(1 << plane));
      }
    }
    s.WritePlaneBytes(plane, offset, bytes);
    ASSERT_EQ(0, std::memcmp(s.PageData(0), expected.data(), expected.size()))
        << "round " << round << ": plane " << plane << ", " << bytes.size() << " bytes at "
        << offset;
  }
}

TEST_F(PlaneBytesTest, IgnoresTheViewportAndTheWindow) {
  s.SetScreenPages(0, 0);
  // Row 0 lies outside this viewport, so a write that was clipped or mapped like a drawing call
  // would not fill it.
  s.SetViewport(100, 100, 110, 110, std::nullopt, std::nullopt);
  s.SetWindow(0, 0, 1, 1, false);
  // 80 bytes are exactly one row, so row 0 turns from 5 to 5 + 8 = 13 and row 1 must stay 5.
  s.WritePlaneBytes(3, 0, std::string(80, '\xFF'));
  for (int x = 0; x < 640; ++x) ASSERT_EQ(s.Pixel(0, x, 0), 13) << x;
  EXPECT_EQ(s.Pixel(0, 0, 1), 5);
}

TEST_F(PlaneBytesTest, AWholePlaneEndsAtTheLastByteAndNothingReachesPast) {
  s.SetScreenPages(0, 0);
  s.WritePlaneBytes(2, 0, std::string(Screen::kPlaneBytes, '\0'));
  EXPECT_EQ(s.Pixel(0, 639, 399), 1);
  s.WritePlaneBytes(2, Screen::kPlaneBytes, "");  // empty at the very end is fine
  // Offset 32000 with no bytes is accepted above, but 32001 is refused even when empty. A write of
  // two bytes at 31999 is refused too, since it would end at 32001.
  const std::vector<std::pair<const char*, std::function<void()>>> bad = {
      {"plane -1", [&] { s.WritePlaneBytes(-1, 0, "x"); }},
      {"plane 4", [&] { s.WritePlaneBytes(4, 0, "x"); }},
      {"negative offset", [&] { s.WritePlaneBytes(0, -1, "x"); }},
      {"one byte past", [&] { s.WritePlaneBytes(0, 31999, "xy"); }},
      {"offset past the end", [&] { s.WritePlaneBytes(0, 32001, ""); }},
      {"too long", [&] { s.WritePlaneBytes(0, 0, std::string(32001, 'x')); }},
  };
  // Taken before the bad calls to show that a refused write changes nothing, not even the bytes
  // that would have fitted.
  std::vector<uint8_t> before(s.PageData(0), s.PageData(0) + Screen::kPageSize);
  for (const auto& [what, f] : bad) EXPECT_EQ(ErrorOf(f), 5) << what;
  EXPECT_EQ(std::memcmp(before.data(), s.PageData(0), before.size()), 0);
}

class ReadBytesTest : public ::testing::Test {
 protected:
  ReadBytesTest() { sys.SetDirectory(dir_.Path()); }
  // The order matters: platform is built on host, and sys refers to a part of platform.
  test::TempDir dir_{"bytes"};
  HeadlessHost host;
  Platform platform{host};
  System& sys = platform.system;
};

TEST_F(ReadBytesTest, GivesTheFilesBytesUnchangedThenTheEndOfFileError) {
  // The length is given because the data holds a zero byte, where a plain C string would end.
  dir_.Put("PIC.H", std::string("\xFD\x00\xE0\r\n\x1A", 6));
  sys.OpenSequentialFile("pic.h", 1, FileMode::Read);
  EXPECT_EQ(sys.ReadBytes(1, 4), std::string("\xFD\x00\xE0\r", 4));
  // Two of the six bytes are left, so asking for three fails as a whole instead of returning a
  // shorter string.
  EXPECT_EQ(ErrorOf([&] { sys.ReadBytes(1, 3); }), 62);
  EXPECT_EQ(sys.ReadBytes(1, 2), "\n\x1A");  // the short read consumed nothing
  EXPECT_EQ(sys.ReadBytes(1, 0), "");
  EXPECT_EQ(ErrorOf([&] { sys.ReadBytes(1, 1); }), 62);
}

TEST_F(ReadBytesTest, NameCheckMissingFileAndChannelMisuseAreTheFileErrors) {
  // The part before the dot has nine characters, so the name check refuses it before the search
  // for a file matters. VELDPIC1.H has eight and gets as far as being missing.
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("VELDPIC10.H", 1, FileMode::Read); }), 64);
  EXPECT_EQ(ErrorOf([&] { sys.OpenSequentialFile("VELDPIC1.H", 1, FileMode::Read); }), 53);
  // The failed opens left channel 1 closed, and reading a closed channel is error 5, as is reading
  // the write channel below.
  EXPECT_EQ(ErrorOf([&] { sys.ReadBytes(1, 1); }), 5);
  sys.OpenSequentialFile("OUT.TXT", 2, FileMode::Write);
  EXPECT_EQ(ErrorOf([&] { sys.ReadBytes(2, 1); }), 5);
}

}  // namespace
}  // namespace veld
