#include "platform/host/web/web_display.h"

#include <algorithm>
#include <cstring>

#include "platform/compose.h"
#include "platform/host/web/web_page.h"
#include "platform/screen.h"

namespace veld {
namespace {

// 0xAARRGGBB words to the bytes R, G, B, A of a little-endian word.
uint32_t CanvasWord(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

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

WebDisplay::WebDisplay()
    : composed_(Screen::kPageSize), shown_(Screen::kPageSize), rgba_(Screen::kPageSize) {}

bool WebDisplay::Changed(const Screen& screen) {
  bool changed = false;
  const uint8_t* page = screen.PageData(screen.VisiblePage());
  if (last_.page.size() != Screen::kPageSize ||
      !SameBytes(page, last_.page.data(), Screen::kPageSize)) {
    last_.page.assign(page, page + Screen::kPageSize);
    changed = true;
  }
  for (int i = 0; i < 16; ++i) {
    changed = changed || last_.palette[i] != screen.PaletteGrb(i);
    last_.palette[i] = screen.PaletteGrb(i);
  }
  last_.cells.resize(Screen::kRows * Screen::kColumns);
  size_t i = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column, ++i) {
      const TextCell& cell = screen.Cell(row, column);
      changed = changed || !(last_.cells[i] == cell);
      last_.cells[i] = cell;
    }
  }
  return changed;
}

void WebDisplay::Show(const Screen& screen) {
  if (!Changed(screen) && drawn_) return;
  ComposeRgba(screen, composed_.data());
  if (drawn_ && composed_ == shown_) return;  // an unchanged picture costs no drawing
  shown_.swap(composed_);
  for (size_t i = 0; i < shown_.size(); ++i) rgba_[i] = CanvasWord(shown_[i]);
  veld_web_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
  drawn_ = true;
}

}  // namespace veld
