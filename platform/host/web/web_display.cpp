#include "platform/host/web/web_display.h"

#include <algorithm>

#include "platform/compose.h"
#include "platform/host/picture_box.h"
#include "platform/host/web/web_page.h"

namespace veld {

bool WebDisplay::Stale(const Screen& screen) {
  if (picture_.Update(screen)) stale_ = true;
  return stale_;
}

// The page keeps reading shown_, so only the changed rectangle is copied
// into it; a new palette or text row that changes nothing on the canvas
// costs the page nothing.
void WebDisplay::Show(const Screen& screen) {
  if (!Stale(screen)) return;
  stale_ = false;
  ComposeCanvasWords(screen, next_.data());
  PictureBox box{0, 0, Screen::kWidth, Screen::kHeight};
  if (!first_) box = ChangedBox(shown_.data(), next_.data(), Screen::kWidth, Screen::kHeight);
  first_ = false;
  if (box.Empty()) return;
  for (int y = box.y; y < box.y + box.height; ++y) {
    const size_t at = size_t(y) * Screen::kWidth + size_t(box.x);
    std::copy_n(next_.begin() + ptrdiff_t(at), box.width, shown_.begin() + ptrdiff_t(at));
  }
  veld_web_present(shown_.data(), box.x, box.y, box.width, box.height);
}

}  // namespace veld
