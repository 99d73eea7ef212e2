#include "platform/host/common/text_output.h"

#include "platform/screen.h"
#include "platform/sjis.h"

namespace veld {
namespace {

std::string CellBytes(const TextCell& cell) {
  if (cell.code > 0xFF) {
    return {static_cast<char>(cell.code >> 8), static_cast<char>(cell.code & 0xFF)};
  }
  // Control codes have no printable form in a line of text.
  if (cell.code < 0x20 || cell.code == 0x7F) return " ";
  return {static_cast<char>(cell.code)};
}

std::string RowSjis(const Screen& screen, int row) {
  std::string sjis;
  const TextCell* left = nullptr;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    const TextCell& cell = screen.Cell(row, column);
    if (cell.part == 2) {
      // The right half was written with its left half; an orphaned right half
      // keeps the columns in step as a blank.
      bool joined = left && left->part == 1 && left->code == cell.code;
      if (!joined) sjis += ' ';
    } else {
      sjis += CellBytes(cell);
    }
    left = &cell;
  }
  return sjis;
}

}  // namespace

std::vector<std::string> TextLayerLines(const Screen& screen) {
  std::vector<std::string> lines;
  lines.reserve(Screen::kRows);
  for (int row = 1; row <= Screen::kRows; ++row) lines.push_back(Utf8(RowSjis(screen, row)));
  return lines;
}

std::vector<std::string> TextLayerOutput(const Screen& screen) {
  std::vector<std::string> out;
  for (std::string line : TextLayerLines(screen)) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) out.push_back(std::move(line));
  }
  return out;
}

}  // namespace veld
