// What the display shows: the visible page through the palette, and the
// text layer's glyph pixels in the fixed text colours over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/compose.h"
#include "platform/font.h"
#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

class ComposeTest : public ::testing::Test {
 protected:
  std::unique_ptr<Screen> owned = std::make_unique<Screen>();
  Screen& s = *owned;
  std::vector<uint32_t> out = std::vector<uint32_t>(Screen::kPageSize);

  uint32_t Shown(int x, int y) {
    ComposeRgba(s, out.data());
    return out[y * Screen::kWidth + x];
  }
  void Fill(int page, int colour) {
    s.SetScreenPages(page, s.VisiblePage());
    s.FillBox(At(0, 0), At(639, 399), colour);
  }
};

TEST_F(ComposeTest, PaletteValuesScaleEachComponentLinearly) {
  struct Case {
    int grb;
    uint32_t argb;
  };
  for (const Case& c : {Case{0x000, 0xFF000000}, Case{0xFFF, 0xFFFFFFFF}, Case{0x5A3, 0xFFAA5533},
                        Case{0x00F, 0xFF0000FF}, Case{0x0F0, 0xFFFF0000}, Case{0xF00, 0xFF00FF00},
                        Case{0x777, 0xFF777777}, Case{0x123, 0xFF221133}}) {
    s.SetPalette(9, c.grb);
    Fill(0, 9);
    EXPECT_EQ(Shown(100, 100), c.argb) << std::hex << c.grb;
  }
}

TEST_F(ComposeTest, ModeZeroShowsTheEightDigitalColours) {
  s.SetColourMode(0);
  const uint32_t digital[8] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF,
                               0xFF00FF00, 0xFF00FFFF, 0xFFFFFF00, 0xFFFFFFFF};
  for (int i = 0; i < 8; ++i) {
    s.FillBox(At(float(i), 0), At(float(i), 0), i);
    EXPECT_EQ(Shown(i, 0), digital[i]) << i;
  }
  s.SetPalette(1, 6);
  EXPECT_EQ(Shown(1, 0), 0xFFFFFF00u);
}

TEST_F(ComposeTest, ShowsTheVisiblePageNotTheActiveOne) {
  Fill(0, 1);
  Fill(1, 2);
  s.SetScreenPages(1, 0);
  EXPECT_EQ(Shown(0, 0), 0xFF0000FFu);
  s.SetScreenPages(0, 1);
  EXPECT_EQ(Shown(0, 0), 0xFFFF0000u);
}

// First pixel of a half-width glyph, as (x, y) within its cell.
std::pair<int, int> FirstPixel(HalfGlyph glyph) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      if (glyph[y] & (0x80 >> x)) return {x, y};
  return {-1, -1};
}

TEST_F(ComposeTest, PaletteChangeRecoloursBothPagesButNotText) {
  Fill(0, 4);
  Fill(1, 4);
  s.SetTextColour(2);  // red
  s.LocateText(1, 1);
  s.PrintText("A", false);
  const auto [gx, gy] = FirstPixel(HalfWidthGlyph('A'));
  s.SetPalette(4, 0x00F);
  s.SetPalette(2, 0xFFF);  // palette entry 2 is not text colour 2
  for (int page : {0, 1}) {
    s.SetScreenPages(std::nullopt, page);
    EXPECT_EQ(Shown(5, 200), 0xFF0000FFu) << page;
    EXPECT_EQ(Shown(gx, gy), 0xFFFF0000u) << page;
  }
}

TEST_F(ComposeTest, TextColoursAreFixedDigitalColours) {
  Fill(0, 8);
  const uint32_t digital[8] = {0xFF000000, 0xFF0000FF, 0xFFFF0000, 0xFFFF00FF,
                               0xFF00FF00, 0xFF00FFFF, 0xFFFFFF00, 0xFFFFFFFF};
  for (int code = 0; code < 8; ++code) s.SetPalette(code, 0x777);
  const auto [gx, gy] = FirstPixel(HalfWidthGlyph('H'));
  for (int code = 0; code < 8; ++code) {
    s.SetTextColour(code);
    s.LocateText(2, 1 + code);
    s.PrintText("H", false);
    EXPECT_EQ(Shown(code * 8 + gx, 16 + gy), digital[code]) << code;
  }
}

TEST_F(ComposeTest, OnlyGlyphPixelsAreDrawnAndBlankCellsShowGraphics) {
  s.SetPalette(3, 0x0A0);
  Fill(0, 3);
  std::vector<uint32_t> graphics(Screen::kPageSize);
  ComposeRgba(s, graphics.data());

  s.LocateText(10, 20);
  s.PrintText("A", false);
  ComposeRgba(s, out.data());
  const HalfGlyph glyph = HalfWidthGlyph('A');
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const size_t i = size_t((9 * 16 + y) * Screen::kWidth + 19 * 8 + x);
      EXPECT_EQ(out[i], glyph[y] & (0x80 >> x) ? 0xFFFFFFFFu : graphics[i]) << x << "," << y;
    }

  s.LocateText(10, 20);
  s.PrintText(" ", false);
  ComposeRgba(s, out.data());
  EXPECT_EQ(out, graphics);
}

TEST_F(ComposeTest, FullWidthGlyphCoversBothCells) {
  const std::string kanji = Sjis("武");
  s.LocateText(25, 79);
  s.PrintText(kanji, false);
  ComposeRgba(s, out.data());
  const FullGlyph glyph = FullWidthGlyph(uint16_t(uint8_t(kanji[0]) << 8 | uint8_t(kanji[1])));
  bool right_half_drawn = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool on = glyph[y] & (0x8000 >> x);
      EXPECT_EQ(out[size_t((384 + y) * Screen::kWidth + 624 + x)], on ? 0xFFFFFFFFu : 0xFF000000u);
      right_half_drawn |= on && x >= 8;
    }
  EXPECT_TRUE(right_half_drawn);
}

// A browser's canvas holds R, G, B, A bytes: the same picture, pixel for
// pixel, text included, in that order.
TEST_F(ComposeTest, CanvasWordsAreTheSamePictureInTheCanvasByteOrder) {
  s.SetPalette(5, 0x5A3);
  Fill(0, 5);
  s.SetTextColour(6);
  s.LocateText(3, 3);
  s.PrintText(Sjis("武A"), false);
  ComposeRgba(s, out.data());
  std::vector<uint32_t> canvas(Screen::kPageSize);
  ComposeCanvasWords(s, canvas.data());
  for (size_t i = 0; i < out.size(); ++i) {
    const uint32_t argb = out[i];
    uint8_t bytes[4];
    std::memcpy(bytes, &canvas[i], 4);
    const uint8_t want[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                             uint8_t(argb >> 24)};
    ASSERT_EQ(std::memcmp(bytes, want, 4), 0) << "pixel " << i << std::hex << ": " << argb;
  }
}

// The picture pixel by pixel, as the display is described: the page through
// the palette, then every glyph pixel of every cell that shows one.
std::vector<uint32_t> ReferenceCompose(const Screen& s) {
  std::vector<uint32_t> out(Screen::kPageSize);
  for (int y = 0; y < Screen::kHeight; ++y)
    for (int x = 0; x < Screen::kWidth; ++x) {
      const int grb = s.PaletteGrb(s.Pixel(s.VisiblePage(), x, y) & 15);
      const uint32_t g = (grb >> 8) & 15, r = (grb >> 4) & 15, b = grb & 15;
      out[size_t(y * Screen::kWidth + x)] = 0xFF000000u | r * 17 << 16 | g * 17 << 8 | b * 17;
    }
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= Screen::kColumns; ++col) {
      const TextCell& c = s.Cell(row, col);
      if (c.part == 2 || (c.part == 0 && c.code == ' ')) continue;
      const uint32_t colour = 0xFF000000u | (c.colour & 2 ? 0xFF0000u : 0) |
                              (c.colour & 4 ? 0xFF00u : 0) | (c.colour & 1 ? 0xFFu : 0);
      const int width = c.part == 0 ? 8 : col < Screen::kColumns ? 16 : 8;
      for (int gy = 0; gy < 16; ++gy)
        for (int gx = 0; gx < width; ++gx) {
          const bool on = c.part == 0 ? HalfWidthGlyph(uint8_t(c.code))[gy] & (0x80 >> gx)
                                      : FullWidthGlyph(c.code)[gy] & (0x8000 >> gx);
          if (on) out[size_t(((row - 1) * 16 + gy) * Screen::kWidth + (col - 1) * 8 + gx)] = colour;
        }
    }
  return out;
}

// Random bits in all four planes of the page, shown or not.
void RandomPage(Screen& s, int page, std::mt19937& rng) {
  s.SetScreenPages(page, s.VisiblePage());
  std::string bytes(Screen::kPlaneBytes, '\0');
  for (int plane = 0; plane < 4; ++plane) {
    for (char& b : bytes) b = static_cast<char>(rng());
    s.WritePlaneBytes(plane, 0, bytes);
  }
}

// Half-width codes, full-width characters (some straddling the last column),
// blanks and rows left empty, in every text colour.
void RandomText(Screen& s, std::mt19937& rng) {
  const std::vector<std::string> kanji = {Sjis("武"), Sjis("終了"), Sjis("４"), Sjis("　"),
                                          Sjis("△")};
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (rng() % 3 == 0) continue;
    s.LocateText(row, int(rng() % 80) + 1);
    for (int n = int(rng() % 30); n > 0 && s.CursorColumn() <= Screen::kColumns; --n) {
      s.SetTextColour(int(rng() % 8));
      const uint32_t kind = rng() % 4;
      if (kind == 0) {
        s.PrintText(kanji[rng() % kanji.size()], false);
      } else {
        const char half = kind == 1 ? ' ' : static_cast<char>(0x21 + rng() % 0xBE);
        s.PrintText(std::string(1, half), false);
      }
    }
  }
}

std::vector<uint32_t> ComposedCanvasWords(const Screen& s) {
  std::vector<uint32_t> out(Screen::kPageSize);
  ComposeCanvasWords(s, out.data());
  return out;
}

// A page that looks the colours up itself: the indices through their colours.
std::vector<uint32_t> IndexedPicture(const Screen& s) {
  std::vector<uint8_t> indices(Screen::kPageSize);
  uint32_t colours[kIndexColours];
  ComposeIndexBytes(s, indices.data());
  IndexCanvasWords(s, colours);
  std::vector<uint32_t> out(Screen::kPageSize);
  for (size_t i = 0; i < out.size(); ++i) out[i] = colours[indices[i]];
  return out;
}

// The page composes only the bands of the text rows that changed: exactly
// those bands, as the whole compose gives them, and nothing else.
TEST(ComposeRows, WriteOnlyTheirBandsAsTheWholeComposeDoes) {
  std::mt19937 rng(7);
  auto owned = std::make_unique<Screen>();
  Screen& s = *owned;
  RandomPage(s, 0, rng);
  RandomText(s, rng);
  const std::vector<uint32_t> whole = ComposedCanvasWords(s);
  std::vector<uint8_t> whole_indices(Screen::kPageSize);
  ComposeIndexBytes(s, whole_indices.data());
  for (auto [first, last] :
       {std::pair{1, 1}, std::pair{3, 9}, std::pair{25, 25}, std::pair{1, 25}}) {
    std::vector<uint32_t> words(Screen::kPageSize, 0x12345678u);
    std::vector<uint8_t> indices(Screen::kPageSize, 0xEE);
    ComposeCanvasRows(s, first, last, words.data());
    ComposeIndexRows(s, first, last, indices.data());
    for (int i = 0; i < Screen::kPageSize; ++i) {
      const int row = i / (16 * Screen::kWidth) + 1;
      const bool inside = row >= first && row <= last;
      ASSERT_EQ(words[size_t(i)], inside ? whole[size_t(i)] : 0x12345678u)
          << "rows " << first << "-" << last << ", pixel " << i;
      ASSERT_EQ(indices[size_t(i)], inside ? whole_indices[size_t(i)] : 0xEE)
          << "rows " << first << "-" << last << ", pixel " << i;
    }
  }
}

// A screen of which only the pixels and half-width characters inside each
// band's span (spans[0] for text row `first`) change, with full-width glyphs
// that straddle the spans' edges and stay: `compose` composes the spans over
// the old screen's picture, which must then be the new screen's whole
// compose.
template <typename Compose>
void ExpectSpansGiveTheNewPicture(int first, const std::vector<BandSpan>& spans, uint32_t seed,
                                  Compose compose) {
  std::mt19937 rng(seed);
  auto owned = std::make_unique<Screen>();
  Screen& s = *owned;
  RandomPage(s, 0, rng);
  RandomText(s, rng);
  const int last = first + int(spans.size()) - 1;
  for (int row = first; row <= last; ++row) {
    const BandSpan span = spans[size_t(row - first)];
    if (span.x0 >= span.x1) continue;
    if (span.x0 >= 8) {
      s.LocateText(row, span.x0 / 8);
      s.PrintText(Sjis("武"), false);
    }
    if (span.x1 < Screen::kWidth) {
      s.LocateText(row, span.x1 / 8);
      s.PrintText(Sjis("終"), false);
    }
  }
  std::vector<uint32_t> picture = ComposedCanvasWords(s);
  for (int row = first; row <= last; ++row) {
    const BandSpan span = spans[size_t(row - first)];
    if (span.x0 >= span.x1) continue;
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
      for (int plane = 0; plane < 4; ++plane) {
        std::string bytes(size_t(span.x1 - span.x0) / 8, '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        s.WritePlaneBytes(plane, y * 80 + span.x0 / 8, bytes);
      }
    }
    s.LocateText(row, std::max(1, span.x1 / 8 - (span.x1 < Screen::kWidth ? 1 : 0)));
    s.SetTextColour(int(rng() % 8));
    s.PrintText(std::string(1, static_cast<char>(0x41 + rng() % 26)), false);
  }
  compose(s, picture.data());
  const std::vector<uint32_t> want = ComposedCanvasWords(s);
  const auto differs = std::mismatch(picture.begin(), picture.end(), want.begin()).first;
  EXPECT_EQ(differs - picture.begin(), Screen::kPageSize);
}

// The page composes only the span of the bands where the screen changed,
// over the picture it holds: that gives the whole compose of the new
// screen, glyphs straddling the span's edges included (here the same span
// in every band).
TEST(ComposeSpan, OverTheOldPictureGivesTheNewOne) {
  struct Span {
    int first, last, x0, x1;
  };
  for (const Span& span : {Span{1, 25, 0, 640}, Span{2, 4, 16, 48}, Span{7, 16, 104, 336},
                           Span{25, 25, 624, 640}, Span{1, 1, 0, 8}}) {
    SCOPED_TRACE(::testing::Message() << "span " << span.x0 << "-" << span.x1 << " of rows "
                                      << span.first << "-" << span.last);
    const std::vector<BandSpan> spans(size_t(span.last - span.first + 1), {span.x0, span.x1});
    ExpectSpansGiveTheNewPicture(span.first, spans, uint32_t(span.x0 * 31 + span.first),
                                 [&](const Screen& s, uint32_t* picture) {
                                   ComposeCanvasSpans(s, span.first, span.last, spans.data(),
                                                      picture);
                                 });
  }
}

// The same with each band's own span, some of them empty: a band whose
// span is empty is left as it was, and it shows what it did.
TEST(ComposeSpans, EachBandsSpanOverTheOldPictureGivesTheNewOne) {
  const std::vector<BandSpan> spans = {{104, 336}, {0, 0},     {16, 48}, {0, 640},
                                       {624, 640}, {200, 200}, {0, 8},   {8, 632}};
  for (int first : {1, 7, 18}) {
    SCOPED_TRACE(::testing::Message() << "from row " << first);
    ExpectSpansGiveTheNewPicture(first, spans, uint32_t(first), [&](const Screen& s, uint32_t* p) {
      ComposeCanvasSpans(s, first, first + int(spans.size()) - 1, spans.data(), p);
    });
  }
}

TEST(ComposeMatchesReference, OnRandomPagesPalettesAndTexts) {
  std::mt19937 rng(20);
  for (int trial = 0; trial < 12; ++trial) {
    auto owned = std::make_unique<Screen>();
    Screen& s = *owned;
    if (trial % 4 == 3) s.SetColourMode(0);
    RandomPage(s, 0, rng);
    RandomPage(s, 1, rng);
    s.SetScreenPages(std::nullopt, trial % 2);
    const bool digital = s.ColourMode() == 0;
    for (int i = 0; i < (digital ? 8 : 16); ++i) s.SetPalette(i, int(rng() % (digital ? 8 : 4096)));
    if (trial % 3 != 0) RandomText(s, rng);
    const std::vector<uint32_t> want = ReferenceCompose(s);
    EXPECT_EQ(IndexedPicture(s), ComposedCanvasWords(s)) << "trial " << trial << ", indexed";
    for (auto compose : {ComposeRgba, ComposeRgbaPortable}) {
      std::vector<uint32_t> out(Screen::kPageSize);
      compose(s, out.data());
      const auto differs = std::mismatch(out.begin(), out.end(), want.begin()).first - out.begin();
      EXPECT_EQ(differs, Screen::kPageSize)
          << "trial " << trial << (compose == ComposeRgba ? "" : ", portable")
          << ": first wrong pixel (" << differs % Screen::kWidth << ", " << differs / Screen::kWidth
          << ")";
    }
  }
}

}  // namespace
}  // namespace veld
