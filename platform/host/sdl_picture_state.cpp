/*
 * Keeps a copy of the palette, the text cells and the visible page, and compares the screen with
 * it to tell whether the picture changed. Update copies only on a difference, or the first time,
 * when there is nothing to compare with.
 */
#include "platform/host/sdl_picture_state.h"

#include <algorithm>

namespace veld {

bool PictureState::Update(const Screen& screen) {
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
  // Drawing on a hidden page is no change, nor is switching to a page with equal contents.
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  return std::equal(page_.begin(), page_.end(), page);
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
