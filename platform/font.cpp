#include "platform/font.h"

namespace veld {
namespace {

#include "platform/font_glyphs.inc"

constexpr int kJisSide = 94;

// Shown for codes the font has no glyph for, so a missing character is seen
// rather than silently dropped.
constexpr uint8_t kHalfBox[16] = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                  0x42, 0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};
constexpr uint16_t kFullBox[16] = {0x0000, 0x7FFE, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002,
                                   0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x7FFE, 0x0000, 0x0000};

int JisIndex(uint16_t sjis) {
  int row = 0, cell = 0;
  if (!SjisToJis(sjis, &row, &cell)) return -1;
  return (row - 1) * kJisSide + (cell - 1);
}

}  // namespace

// Each lead byte covers two JIS rows: trail bytes 0x40..0x9E (without 0x7F)
// are the cells of the odd row, 0x9F..0xFC those of the even row.
bool SjisToJis(uint16_t sjis, int* row, int* cell) {
  const int lead = sjis >> 8;
  const int trail = sjis & 0xFF;
  int pair;
  if (lead >= 0x81 && lead <= 0x9F) {
    pair = lead - 0x81;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    pair = lead - 0xC1;
  } else {
    return false;
  }
  if (trail >= 0x40 && trail <= 0x9E && trail != 0x7F) {
    *row = pair * 2 + 1;
    *cell = trail - 0x40 + 1 - (trail > 0x7F ? 1 : 0);
  } else if (trail >= 0x9F && trail <= 0xFC) {
    *row = pair * 2 + 2;
    *cell = trail - 0x9F + 1;
  } else {
    return false;
  }
  return true;
}

bool HasHalfWidthGlyph(uint8_t code) { return kHalfPresent[code]; }

bool HasFullWidthGlyph(uint16_t sjis) {
  const int index = JisIndex(sjis);
  return index >= 0 && kFullPresent[index];
}

HalfGlyph HalfWidthGlyph(uint8_t code) {
  return HalfGlyph(kHalfPresent[code] ? kHalfGlyphs[code] : kHalfBox, 16);
}

FullGlyph FullWidthGlyph(uint16_t sjis) {
  const int index = JisIndex(sjis);
  if (index < 0 || !kFullPresent[index]) return FullGlyph(kFullBox, 16);
  return FullGlyph(kFullGlyphs[index], 16);
}

}  // namespace veld
