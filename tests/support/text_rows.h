// Reading the text layer back as Shift-JIS, for tests that check what a
// program printed where.
#pragma once

#include <string>

#include "platform/screen.h"

namespace veld::test {

// The text from `column` to the end of `row`, without the blanks after it.
inline std::string RowText(const Screen& screen, int row, int column = 1) {
  std::string text;
  for (int c = column; c <= Screen::kColumns; ++c) {
    const TextCell& cell = screen.Cell(row, c);
    if (cell.part == 0) text += static_cast<char>(cell.code);
    if (cell.part == 1) {
      text += static_cast<char>(cell.code >> 8);
      text += static_cast<char>(cell.code & 0xFF);
    }
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace veld::test
