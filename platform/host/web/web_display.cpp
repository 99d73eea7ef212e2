#include "platform/host/web/web_display.h"

#include "platform/compose.h"
#include "platform/host/web/web_page.h"

namespace veld {

bool WebDisplay::Stale(const Screen& screen) {
  if (picture_.Update(screen)) stale_ = true;
  return stale_;
}

void WebDisplay::Show(const Screen& screen) {
  if (!Stale(screen)) return;
  ComposeCanvasWords(screen, pixels_.data());
  veld_web_present(pixels_.data());
  stale_ = false;
}

}  // namespace veld
