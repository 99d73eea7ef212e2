/*
 * Tells a host whether the screen differs from a private copy of its palette, text cells and
 * visible page. Update compares first and copies only on a difference, so the copy stays at the
 * last state reported as changed.
 */
#include "platform/host/common/picture_state.h"

#include <algorithm>
#include <cstring>

namespace veld {
namespace {

// Eight bytes at a time: the page is compared at every refresh.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  return std::equal(a + i, a + n, b + i);
}

}  // namespace

bool PictureState::Update(const Screen& screen) {
  // Until the first copy is taken the members are only zeros, so the comparison is skipped and the
  // first call returns true.
  if (taken_ && Same(screen)) return false;
  Take(screen);
  return true;
}

bool PictureState::Same(const Screen& screen) const {
  for (int i = 0; i < 16; ++i)
    if (palette_[i] != screen.PaletteGrb(i)) return false;
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= Screen::kColumns; ++col)
      if (!(text_[(row - 1) * Screen::kColumns + col - 1] == screen.Cell(row, col))) return false;
  // The bytes are compared, not the page number, so a flip to an identical page counts as no
  // change.
  return SameBytes(page_.data(), screen.PageData(screen.VisiblePage()), Screen::kPageSize);
}

void PictureState::Take(const Screen& screen) {
  for (int i = 0; i < 16; ++i) palette_[i] = screen.PaletteGrb(i);
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= Screen::kColumns; ++col)
      text_[(row - 1) * Screen::kColumns + col - 1] = screen.Cell(row, col);
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  std::copy(page, page + Screen::kPageSize, page_.begin());
  taken_ = true;
}

}  // namespace veld
