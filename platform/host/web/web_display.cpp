#include "platform/host/web/web_display.h"

#include "platform/compose.h"
#include "platform/host/web/web_page.h"
#include "platform/screen.h"

namespace veld {
namespace {

// 0xAARRGGBB words to the bytes R, G, B, A of a little-endian word.
uint32_t CanvasWord(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

WebDisplay::WebDisplay()
    : composed_(Screen::kPageSize), shown_(Screen::kPageSize), rgba_(Screen::kPageSize) {}

void WebDisplay::Show(const Screen& screen) {
  if (!picture_.Update(screen) && drawn_) return;
  ComposeRgba(screen, composed_.data());
  if (drawn_ && composed_ == shown_) return;  // an unchanged picture costs no drawing
  shown_.swap(composed_);
  for (size_t i = 0; i < shown_.size(); ++i) rgba_[i] = CanvasWord(shown_[i]);
  veld_web_present(reinterpret_cast<const uint8_t*>(rgba_.data()));
  drawn_ = true;
}

}  // namespace veld
