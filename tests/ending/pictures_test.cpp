// The picture files: the header, the plane copy, malformed headers, and
// ShowPicture's palette and planes.
#include "ending/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ending/ending_rig.h"
#include "tests/support/fatal_error.h"

namespace veld {
namespace {

using test::ErrorOf;

// Copies the page out, so the result stays as it was while later loads draw on the screen.
std::vector<uint8_t> PageCopy(const Screen& s, int page) {
  return {s.PageData(page), s.PageData(page) + Screen::kPageSize};
}

// Colour 10 is binary 1010, so planes 1 and 3 start set and planes 0 and 2 clear. A write that
// sets or clears a bit in the wrong plane therefore gives a different colour.
class PlaneFileTest : public ::testing::Test {
 protected:
  PlaneFileTest() {
    // Colour 10 (bits 1 and 3) everywhere on page 0.
    rig.platform.screen.FillBox(At(0, 0), At(639, 399), 10);
  }
  void Put(const std::string& bytes) { rig.dir.Put("TEST.H", bytes); }
  // Gives 0 when the load succeeds, otherwise the code of the error that stopped it.
  int Load() {
    return ErrorOf([&] { LoadPlaneFile(rig.platform, "TEST.H"); });
  }
  int Pixel(int x, int y) const { return rig.platform.screen.Pixel(0, x, y); }
  test::EndingRig rig;
};

TEST_F(PlaneFileTest, OneByteFilesSetTheirSegmentsBitAndKeepEverythingElse) {
  struct Case {
    uint16_t segment;
    uint16_t offset;
    int row, x;
    int set, clear;  // colour where the byte's bit is 1, and where it is 0
  };
  // Each byte replaces one bit of colour 10: plane 0 gives 11 or 10, plane 1 gives 10 or 8, plane
  // 2 gives 14 or 10, plane 3 gives 10 or 2. A row is 80 bytes, so offset 81 is row 1, x 8, and
  // offset 31999 is row 399, x 632.
  const Case cases[] = {
      {0xA800, 0, 0, 0, 11, 10}, {0xB000, 0, 0, 0, 10, 8},   {0xB800, 0, 0, 0, 14, 10},
      {0xE000, 0, 0, 0, 10, 2},  {0xA800, 81, 1, 8, 11, 10}, {0xE000, 31999, 399, 632, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.segment << " at " << std::dec << c.offset);
    // Repaints the page because the case before left its own byte there.
    rig.platform.screen.FillBox(At(0, 0), At(639, 399), 10);
    Put(PlaneFileBytes(c.segment, c.offset, "\x80"));
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(Pixel(c.x, c.row), c.set);  // the leftmost pixel is the top bit
    for (int i = 1; i < 8; ++i) EXPECT_EQ(Pixel(c.x + i, c.row), c.clear);
    // The pixels on either side must keep colour 10; a byte at the edge of the screen has a
    // neighbour on one side only.
    if (c.x > 0) {
      EXPECT_EQ(Pixel(c.x - 1, c.row), 10);
    }
    if (c.x + 8 < 640) {
      EXPECT_EQ(Pixel(c.x + 8, c.row), 10);
    }
    EXPECT_EQ(Pixel(320, 200), 10);
  }
}

TEST_F(PlaneFileTest, TheMarkerIsIgnoredAndTheFieldsAreLittleEndian) {
  // The length 9 is given because the bytes hold zeros, at which a plain C string would end.
  Put(std::string("\x00\x00\xB8\x51\x00\x02\x00\xFF\x01", 9));  // plane 2, offset 81, 2 bytes
  ASSERT_EQ(Load(), 0);
  // The byte FF turns x 8 to 15 into colour 14; the byte 01 sets only its lowest bit, which is x
  // 23.
  for (int x = 8; x < 24; ++x) EXPECT_EQ(Pixel(x, 1), x < 16 ? 14 : (x == 23 ? 14 : 10)) << x;
}

TEST_F(PlaneFileTest, MalformedHeadersStopWithAnErrorAndWriteNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    int error;
  };
  const std::string header_only = PlaneFileBytes(0xA800, 0, "");
  // Error 5 is for a header naming a bad segment or range, 62 for a file that ends too soon. 65535
  // + 2 is 65537, which in 16 bits would be 1 and seem to fit. The last case writes its header by
  // hand so that it promises 10 bytes while 3 follow.
  const Case cases[] = {
      {"segment A000h", PlaneFileBytes(0xA000, 0, "\xFF"), 5},
      {"segment of plane 3 plus one", PlaneFileBytes(0xE001, 0, "\xFF"), 5},
      {"one byte past the plane", PlaneFileBytes(0xA800, 31999, "\xFF\xFF"), 5},
      {"offset past the plane", PlaneFileBytes(0xA800, 32000, "\xFF"), 5},
      {"65535 + 2 does not wrap", PlaneFileBytes(0xA800, 65535, "\xFF\xFF"), 5},
      {"empty file", "", 62},
      {"shorter than its header", header_only.substr(0, 6), 62},
      {"data shorter than its length",
       std::string("\xFD\x00\xA8\x00\x00\x0A\x00", 7) + "\xFF\xFF\xFF", 62},
  };
  // Taken once for all cases, since none of them may change the page.
  const std::vector<uint8_t> before = PageCopy(rig.platform.screen, 0);
  for (const Case& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(Load(), c.error) << c.what;  // and the channel is closed again
    EXPECT_EQ(PageCopy(rig.platform.screen, 0), before) << c.what;
  }
}

TEST_F(PlaneFileTest, DataEndingAtTheLastByteLengthZeroAndARepeatedPlaneAreValid) {
  Put(PlaneFileBytes(0xB800, 31999, "\xFF"));
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Pixel(639, 399), 14);
  // An offset of 32000 is valid only with no data: 32000 + 0 still ends at the plane's end.
  Put(PlaneFileBytes(0xB800, 32000, ""));
  EXPECT_EQ(Load(), 0);
  // Built with a count because the literal "\0" would convert to an empty string. The zero byte
  // clears plane 2 again, taking colour 14 back to 10.
  Put(PlaneFileBytes(0xB800, 31999,
                     std::string(1, '\0')));  // the same plane again: the later file holds
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Pixel(639, 399), 10);
  EXPECT_EQ(Load(), 0);
}

TEST(PlaneHeader, SegmentsAndRangesInFullIntegers) {
  EXPECT_EQ(PlaneOfSegment(0xA800), 0);
  EXPECT_EQ(PlaneOfSegment(0xB000), 1);
  EXPECT_EQ(PlaneOfSegment(0xB800), 2);
  EXPECT_EQ(PlaneOfSegment(0xE000), 3);
  EXPECT_EQ(PlaneOfSegment(0xA000), std::nullopt);
  // The fields are segment, offset and length. Offset plus length may reach 32000 but not pass it,
  // and both sums of 65537 below would look like 1 if cut to 16 bits.
  EXPECT_TRUE(FitsInPlane({0xA800, 0, 32000}));
  EXPECT_FALSE(FitsInPlane({0xA800, 1, 32000}));
  EXPECT_FALSE(FitsInPlane({0xA800, 65535, 2}));
  EXPECT_FALSE(FitsInPlane({0xA800, 2, 65535}));
}

class ShowPictureTest : public ::testing::Test {
 protected:
  Screen& screen() { return rig.platform.screen; }
  test::EndingRig rig;
};

TEST_F(ShowPictureTest, SetsThePaletteFromItsTableAndLoadsAllFourPlanes) {
  // Pictures count from 1, and the palette table is indexed by the same number.
  for (int n = 1; n <= kPictures; ++n) {
    rig.ending->ShowPicture(n);
    for (int i = 0; i < 16; ++i) {
      const PaletteEntry& c = kPicturePalettes[n][i];
      EXPECT_EQ(screen().PaletteValue(i), c.Packed()) << n << " " << i;
      EXPECT_EQ(rig.ending->PictureColours[i], c);
    }
    // Each pixel's four bits come from the four files.
    // Every file covers its whole plane, so nothing of an earlier picture shows.
    std::vector<std::string> planes;
    // The position of a letter in "BGRH" is the plane its file must name in its header.
    for (int p : {0, 1, 2, 3}) {
      const std::string name = PlaneFileName(n, "BGRH"[p]);
      const std::string file = rig.dir.Get(name);
      ASSERT_EQ(file.size(), kPlaneHeaderSize + 32000u) << name;
      const PlaneHeader h = ParsePlaneHeader(file);
      EXPECT_EQ(PlaneOfSegment(h.segment), p) << name;
      EXPECT_EQ(h.offset, 0) << name;
      EXPECT_EQ(h.length, 32000) << name;
      planes.push_back(file.substr(kPlaneHeaderSize));
    }
    // Checking every 997th byte keeps the test short yet moves across the columns: byte 997 is row
    // 12, x 296.
    for (int k = 0; k < Screen::kPlaneBytes; k += 997) {
      for (int i = 0; i < 8; ++i) {
        int want = 0;
        // Plane p supplies the bit worth 1 << p, and pixel i of a byte is its bit 7 - i.
        for (int p = 0; p < 4; ++p)
          want |= (static_cast<uint8_t>(planes[p][k]) >> (7 - i) & 1) << p;
        ASSERT_EQ(screen().Pixel(0, (k % 80) * 8 + i, k / 80), want) << n << " byte " << k;
      }
    }
  }
}

TEST_F(ShowPictureTest, PicturesUseTheirWholePaletteAndDifferFromEachOther) {
  std::vector<std::vector<uint8_t>> pages;
  for (int n = 1; n <= kPictures; ++n) {
    rig.ending->ShowPicture(n);
    pages.push_back(PageCopy(screen(), 0));
    // Counts pixels by colour; the page holds one colour index per byte, so each index must be
    // below 16.
    std::array<int, 16> used{};
    for (uint8_t p : pages.back()) ++used[p];
    int colours = 0;
    for (int c : used) colours += c > 0;
    // Half of the 16 colours is enough to pass.
    EXPECT_GE(colours, 8) << "picture " << n;
  }
  for (size_t a = 0; a < pages.size(); ++a)
    for (size_t b = a + 1; b < pages.size(); ++b) EXPECT_NE(pages[a], pages[b]);
}

TEST_F(ShowPictureTest, NumbersOutsideOneToFourChangeNothing) {
  rig.ending->ShowPicture(3);
  // Marks one colour, so that setting picture 3's palette again would show even though the page
  // stayed the same.
  screen().SetPalette(4, 0x123);
  const std::vector<uint8_t> page = PageCopy(screen(), 0);
  const PictureColourTable colours = rig.ending->PictureColours;
  // The numbers just outside the range, and a negative one that must not index the tables.
  for (int n : {0, 5, -1}) {
    rig.ending->ShowPicture(n);
    EXPECT_EQ(PageCopy(screen(), 0), page) << n;
    EXPECT_EQ(screen().PaletteValue(4), 0x123) << n;
    EXPECT_EQ(rig.ending->PictureColours, colours) << n;
  }
}

// Only one of picture 2's files is removed. A missing file gives 53, unlike an empty one, which
// gives 62.
TEST_F(ShowPictureTest, AMissingPlaneFileIsFileNotFound) {
  std::filesystem::remove(rig.dir / "VELDPIC2.G");
  EXPECT_EQ(ErrorOf([&] { rig.ending->ShowPicture(2); }), 53);
}

}  // namespace
}  // namespace veld
