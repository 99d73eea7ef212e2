// The compiled-in font: Shift-JIS to JIS row and cell, the glyphs the
// programs need, the fallback for missing codes, and the BDF reader that
// places glyphs in their cells.
#include <gtest/gtest.h>
#include <iconv.h>

#include <sstream>
#include <string>

#include "platform/font.h"
#include "platform/sjis.h"
#include "tools/fontconv/bdf.h"

namespace veld {
namespace {

// Three things are tested in turn: the arithmetic from a Shift-JIS code to a JIS row and cell, the
// glyphs that the built-in font returns for codes, and the BDF reader that turns font text into
// 16-row cells. Codes are taken as lead byte times 256 plus trail byte, which the helper here
// builds from the first two bytes of a string. The BDF tests do not touch the built-in font; they
// feed small fonts to the reader from memory.
uint16_t Code(const std::string& sjis) {
  // The casts to uint8_t matter where char is signed: a trail byte of 0xA0 would otherwise be
  // negative and set all the high bits. The string must hold at least two bytes.
  return uint16_t(uint8_t(sjis[0]) << 8 | uint8_t(sjis[1]));
}

TEST(FontTest, ShiftJisMapsToJisRowAndCell) {
  struct Case {
    uint16_t sjis;
    int row, cell;
  };
  // The pairs sit on the seams of the mapping. Trail 0x7F is unused, so 0x817E is cell 63 and
  // 0x8180 cell 64. One lead byte covers two rows, the second from trail 0x9F: 0x829F is row 4,
  // cell 1. Leads jump from 0x9F to 0xE0, yet the rows run on from 62 to 63.
  for (const Case& c :
       {Case{0x8140, 1, 1}, Case{0x817E, 1, 63}, Case{0x8180, 1, 64}, Case{0x819E, 1, 94},
        Case{0x829F, 4, 1}, Case{0x82A0, 4, 2}, Case{0x889F, 16, 1}, Case{0x9FFC, 62, 94},
        Case{0xE040, 63, 1}, Case{0xEAA4, 84, 6}, Case{0xEFFC, 94, 94}}) {
    int row = 0, cell = 0;
    ASSERT_TRUE(SjisToJis(c.sjis, &row, &cell)) << std::hex << c.sjis;
    EXPECT_EQ(row, c.row) << std::hex << c.sjis;
    EXPECT_EQ(cell, c.cell) << std::hex << c.sjis;
  }
  // In order: the hole in the trail bytes, a trail too low, one too high, then lead bytes below,
  // between and above the two lead ranges, and an ASCII lead.
  for (uint16_t bad :
       std::initializer_list<uint16_t>{0x817F, 0x813F, 0x81FD, 0x8000, 0xA140, 0xF040, 0x2041}) {
    int row = 0, cell = 0;
    EXPECT_FALSE(SjisToJis(bad, &row, &cell)) << std::hex << bad;
  }
}

// Every assigned JIS X 0208 character, converted by the C library from its
// EUC-JP form, lands on its own row and cell.
TEST(FontTest, ShiftJisArithmeticAgreesWithTheLibraryEverywhere) {
  iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (int row = 1; row <= 94; ++row) {
    for (int cell = 1; cell <= 94; ++cell) {
      // EUC-JP is the row and the cell with 0xA0 added to each, so row 16, cell 1 is B0 A1.
      char in[2] = {char(0xA0 + row), char(0xA0 + cell)};
      char out[4] = {};
      char* src = in;
      char* dst = out;
      size_t src_left = 2, dst_left = 4;
      // A call with null buffers puts the converter back in its initial state, so one cell's
      // result cannot affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Unassigned cells fail to convert and are passed over, as is a result that is not two bytes
      // long.
      if (iconv(cd, &src, &src_left, &dst, &dst_left) == size_t(-1) || dst - out != 2) continue;
      int r = 0, c = 0;
      ASSERT_TRUE(SjisToJis(Code(std::string(out, 2)), &r, &c)) << row << "," << cell;
      EXPECT_EQ(r, row);
      EXPECT_EQ(c, cell);
    }
  }
  iconv_close(cd);
}

TEST(FontTest, CharactersTheProgramsPrintHaveGlyphs) {
  const std::string text = Sjis(
      "【】☆←↑→↓△Ｇ　ＦＬＯＯＲ：０１２３４５６７８９処理落ち使用武器操作キー前進後退"
      "左回転右回転平行移動終了休止設定変更ＲＡＤＡＲおつかれさまでした…。");
  // Steps by two bytes, which holds only while the text above has nothing but full-width
  // characters; one half-width character would misalign the pairs after it.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    EXPECT_TRUE(HasFullWidthGlyph(Code(text.substr(i, 2)))) << Utf8(text.substr(i, 2));
  }
  // The counters are int and narrowed at the call. The two ranges are printable ASCII and the
  // half-width katakana.
  for (int b = 0x20; b <= 0x7E; ++b) EXPECT_TRUE(HasHalfWidthGlyph(uint8_t(b))) << b;
  for (int b = 0xA1; b <= 0xDF; ++b) EXPECT_TRUE(HasHalfWidthGlyph(uint8_t(b))) << b;
}

// True when no row has a pixel set; the overload below does the same for the 16-bit rows of
// full-width glyphs.
bool Blank(HalfGlyph g) {
  for (uint8_t row : g)
    if (row) return false;
  return true;
}
bool Blank(FullGlyph g) {
  for (uint16_t row : g)
    if (row) return false;
  return true;
}

TEST(FontTest, BlanksAreEmptyAndMissingCodesShowABox) {
  EXPECT_TRUE(Blank(HalfWidthGlyph(' ')));
  EXPECT_TRUE(Blank(FullWidthGlyph(0x8140)));
  EXPECT_FALSE(Blank(HalfWidthGlyph('A')));
  EXPECT_FALSE(Blank(FullWidthGlyph(Code(Sjis("あ")))));
  // A missing code is reported as missing, yet its glyph still has pixels, so it cannot be
  // mistaken for a space.
  EXPECT_FALSE(HasHalfWidthGlyph(0x80));
  EXPECT_FALSE(Blank(HalfWidthGlyph(0x80)));
  // The user area, a trail byte that does not exist, an empty row.
  for (uint16_t missing : std::initializer_list<uint16_t>{0xF040, 0x817F, 0x8540}) {
    EXPECT_FALSE(HasFullWidthGlyph(missing)) << std::hex << missing;
    EXPECT_FALSE(Blank(FullWidthGlyph(missing))) << std::hex << missing;
  }
}

// The lowest row with a pixel, counted from 0 at the top, or -1 for a blank glyph.
int LastRow(HalfGlyph g) {
  int last = -1;
  for (int r = 0; r < 16; ++r)
    if (g[r]) last = r;
  return last;
}

TEST(FontTest, HalfWidthGlyphsSitOnTheBaseline) {
  // Baseline at row 14 of the cell: descenders reach the last row, the
  // underscore sits just above it, capitals start near the top.
  EXPECT_EQ(LastRow(HalfWidthGlyph('g')), 15);
  EXPECT_EQ(LastRow(HalfWidthGlyph('_')), 14);
  EXPECT_EQ(LastRow(HalfWidthGlyph('A')), 13);
  EXPECT_NE(HalfWidthGlyph('A')[1] | HalfWidthGlyph('A')[2], 0);
}

// --- BDF reader ------------------------------------------------------

const char* kFontHead =
    "STARTFONT 2.1\n"
    "FONTBOUNDINGBOX 8 16 0 -2\n"
    "STARTPROPERTIES 1\n"
    "FONT_ASCENT 14\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n";

// Wraps character records in a head and an ENDFONT line. The head gives the default box, 8 by 16
// and two rows below the baseline, and the ascent of 14 that fixes where the baseline lies.
bdf::Glyphs ReadFixture(const std::string& chars, int width = 8) {
  std::istringstream in(kFontHead + chars + "ENDFONT\n");
  return bdf::ReadFont(in, width);
}

TEST(BdfReaderTest, PlacesGlyphsByTheirBoundingBox) {
  std::string sixteen_rows;
  for (int i = 0; i < 16; ++i) sixteen_rows += "0F\n";
  // Eighteen rows for a 16-row cell: 01 and 02 fall above it, FF lands on row 0, fourteen blanks
  // follow, and 81 lands on row 15.
  std::string tall_rows = "01\n02\nFF\n";
  for (int i = 0; i < 14; ++i) tall_rows += "00\n";
  tall_rows += "81\n";
  struct Case {
    const char* what;
    std::string glyph;
    int encoding;
    bdf::Cell cell;
  };
  // A glyph's top row is 14 less its y offset less its height: the small one starts at 14 - 0 - 2
  // = 12. Rows are kept from the top bit of 16, so E0 moved right by two is 0x38, stored as
  // 0x3800.
  const Case cases[] = {
      {"small glyph on the baseline, moved right",
       "STARTCHAR a\nENCODING 97\nBBX 3 2 2 0\nBITMAP\nE0\nA0\nENDCHAR\n",
       97,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3800, 0x2800, 0, 0}},
      {"descender below the baseline",
       "STARTCHAR g\nENCODING 103\nBBX 1 1 0 -2\nBITMAP\n80\nENDCHAR\n",
       103,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000}},
      {"taller than the cell: rows above it are dropped",
       "STARTCHAR t\nENCODING 116\nBBX 8 18 0 -2\nBITMAP\n" + tall_rows + "ENDCHAR\n",
       116,
       {0xFF00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8100}},
      {"pixels left and right of the cell are dropped",
       "STARTCHAR w\nENCODING 119\nBBX 16 1 -2 5\nBITMAP\nFFFF\nENDCHAR\n",
       119,
       {0, 0, 0, 0, 0, 0, 0, 0, 0xFF00, 0, 0, 0, 0, 0, 0, 0}},
      {"the font's box when the glyph has none",
       "STARTCHAR f\nENCODING 102\nBITMAP\n" + sixteen_rows + "ENDCHAR\n",
       102,
       {0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00,
        0x0F00, 0x0F00, 0x0F00, 0x0F00, 0x0F00}},
  };
  for (const Case& c : cases) {
    const bdf::Glyphs glyphs = ReadFixture(c.glyph);
    // Must stop the test here, because at() would throw on a missing encoding.
    ASSERT_EQ(glyphs.count(c.encoding), 1u) << c.what;
    EXPECT_EQ(glyphs.at(c.encoding), c.cell) << c.what;
  }
}

TEST(BdfReaderTest, SkipsGlyphsOutsideTheCodeSet) {
  // An encoding of -1 marks a glyph outside the font's code set. The record is otherwise well
  // formed, so it is left out without an error.
  const bdf::Glyphs glyphs =
      ReadFixture("STARTCHAR x\nENCODING -1 300\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n");
  EXPECT_TRUE(glyphs.empty());
}

TEST(BdfReaderTest, RejectsMalformedFonts) {
  // ReadFixture still adds ENDFONT, so the record without ENDCHAR runs into that line.
  for (const char* bad : {
           "STARTCHAR a\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\n",   // short bitmap
           "STARTCHAR a\nENCODING 65\nBBX 16 1 0 0\nBITMAP\nFF\nENDCHAR\n",  // short row
           "STARTCHAR a\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nZZ\nENDCHAR\n",   // not hex
           "STARTCHAR a\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\n",            // no ENDCHAR
           "STARTCHAR a\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n",                // no ENCODING
           "STARTCHAR a\nENCODING x\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n",    // bad number
           "STARTCHAR a\nENCODING 65\nBBX -8 1 0 0\nBITMAP\nFF\nENDCHAR\n",  // bad box
       }) {
    EXPECT_THROW(ReadFixture(bad), bdf::BadFont) << bad;
  }
}

}  // namespace
}  // namespace veld
