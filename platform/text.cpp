// The screen's text layer: 80 x 25 cells of Shift-JIS characters over the
// graphics, the cursor, the scrolling text window and the number form.
//
// Running past column 80: a character that no longer fits on the row (any
// character once column 80 is used, or a full-width character at column 80)
// first moves the cursor to column 1 of the next row, scrolling as a line end
// does; column 80 is then left as it was. A row filled exactly to column 80
// leaves the cursor at column 81 until the next character or line end, so
// text ending at column 80 never scrolls the screen by itself and a line end
// there moves down only once.
#include <algorithm>
#include <array>
#include <string>

#include "platform/errors.h"
#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

constexpr bool IsSjisTrail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool IsRow(int row) { return row >= 1 && row <= Screen::kRows; }

// Full-width forms of the single-byte characters, in byte order. The display
// shows 0x5C as a yen sign and 0x7E as an overline, and the quotes have no
// straight full-width form in the font, so those take the nearest character.
constexpr const char* kFullAscii =
    "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
    "‘ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
constexpr const char* kFullKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
    "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// Double-byte code for each single byte that has a full-width form, else 0.
const std::array<uint16_t, 256>& FullWidthTable() {
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> t{};
    auto fill = [&t](int first, const char* utf8) {
      const std::string sjis = Sjis(utf8);
      for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
        t[first + i / 2] = uint16_t(uint8_t(sjis[i]) << 8 | uint8_t(sjis[i + 1]));
      }
    };
    fill(0x20, kFullAscii);
    fill(0xA1, kFullKana);
    return t;
  }();
  return table;
}

}  // namespace

const TextCell& Screen::Cell(int row, int column) const {
  if (!IsRow(row) || column < 1 || column > kColumns) ThrowArgumentError();
  return text_[(row - 1) * kColumns + (column - 1)];
}

void Screen::LocateText(std::optional<int> row, std::optional<int> column) {
  if ((row && !IsRow(*row)) || (column && (*column < 1 || *column > kColumns))) {
    ThrowArgumentError();
  }
  if (row) cursor_row_ = *row;
  if (column) cursor_col_ = *column;
}

void Screen::SetTextColour(int code) {
  if (code < 0 || code > 7) ThrowArgumentError();
  text_colour_ = code;
}

void Screen::SetTextWindow(int top, int bottom) {
  Changed();
  if (!IsRow(top) || !IsRow(bottom) || top > bottom) ThrowArgumentError();
  text_top_ = top;
  text_bottom_ = bottom;
}

void Screen::SetTextWindow() { SetTextWindow(1, kRows); }

// Printing counts as a change only where a cell changes (PutCell, a
// scroll): a status line printed again as it stands changes nothing.
void Screen::PrintText(std::string_view sjis, bool line_end) {
  for (size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (IsSjisLead(b) && i + 1 < sjis.size() && IsSjisTrail(uint8_t(sjis[i + 1]))) {
      PutChar(uint16_t(b << 8 | uint8_t(sjis[i + 1])), 2);
      i += 2;
    } else {
      // Half-width katakana and any stray byte take one cell.
      PutChar(b, 1);
      ++i;
    }
  }
  if (line_end) NewLine();
}

void Screen::PrintNumber(long value, bool line_end) {
  std::string text = value < 0 ? std::to_string(value) : " " + std::to_string(value);
  text += ' ';
  PrintText(text, line_end);
}

void Screen::PutChar(uint16_t code, int width) {
  if (cursor_col_ + width - 1 > kColumns) NewLine();
  const auto colour = static_cast<uint8_t>(text_colour_);
  if (width == 1) {
    PutCell(cursor_row_, cursor_col_, {code, colour, 0});
  } else {
    PutCell(cursor_row_, cursor_col_, {code, colour, 1});
    PutCell(cursor_row_, cursor_col_ + 1, {code, colour, 2});
  }
  cursor_col_ += width;
}

// Overwriting one half of a full-width character blanks its other half, so
// no cell is ever left holding half a glyph.
void Screen::PutCell(int row, int column, TextCell cell) {
  const int i = (row - 1) * kColumns + (column - 1);
  if (text_[i] == cell) return;  // the same half of the same glyph: its other half stays
  Changed();
  if (text_[i].part == 1 && column < kColumns && text_[i + 1].part == 2) text_[i + 1] = TextCell{};
  if (text_[i].part == 2 && column > 1 && text_[i - 1].part == 1) text_[i - 1] = TextCell{};
  text_[i] = cell;
}

// On the text window's bottom row the window scrolls; elsewhere the cursor
// moves down a row. Below the window on the last screen row it stays there.
void Screen::NewLine() {
  cursor_col_ = 1;
  if (cursor_row_ == text_bottom_) {
    ScrollTextWindow();
  } else if (cursor_row_ < kRows) {
    ++cursor_row_;
  }
}

void Screen::ScrollTextWindow() {
  Changed();
  auto row_start = [this](int row) { return text_.begin() + (row - 1) * kColumns; };
  std::copy(row_start(text_top_ + 1), row_start(text_bottom_ + 1), row_start(text_top_));
  ClearText(text_bottom_, text_bottom_);
}

void Screen::ClearText(int top, int bottom) {
  std::fill(text_.begin() + (top - 1) * kColumns, text_.begin() + bottom * kColumns, TextCell{});
}

std::string Screen::ToFullWidth(std::string_view sjis) {
  const auto& table = FullWidthTable();
  std::string out;
  out.reserve(sjis.size() * 2);
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    if (IsSjisLead(b) && i + 1 < sjis.size() && IsSjisTrail(uint8_t(sjis[i + 1]))) {
      out.append(sjis.substr(i, 2));
      ++i;
    } else if (table[b] != 0) {
      out.push_back(char(table[b] >> 8));
      out.push_back(char(table[b] & 0xFF));
    } else {
      out.push_back(char(b));
    }
  }
  return out;
}

}  // namespace veld
