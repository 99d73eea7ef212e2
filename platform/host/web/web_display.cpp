#include "platform/host/web/web_display.h"

#include <algorithm>

#include "platform/host/picture_box.h"
#include "platform/host/web/web_page.h"

namespace veld {
namespace {

constexpr int kIndexWords = Screen::kWidth / 4;  // a row of indices in words

// Copies the rows of the box from one picture to the other.
void CopyBox(const std::vector<uint32_t>& from, std::vector<uint32_t>& to, const PictureBox& box,
             int width) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    const ptrdiff_t at = ptrdiff_t(y) * width + box.x;
    std::copy_n(from.begin() + at, box.width, to.begin() + at);
  }
}

}  // namespace

bool WebDisplay::Stale(const Screen& screen) {
  if (picture_.Update(screen)) stale_ = true;
  return stale_;
}

void WebDisplay::SetIndexed(bool indexed) {
  indexed_ = indexed;
  whole_ = true;
  stale_ = true;
}

// A new palette or text row that changes nothing on the canvas costs the
// page nothing.
void WebDisplay::Show(const Screen& screen) {
  if (!Stale(screen)) return;
  stale_ = false;
  if (indexed_) {
    ShowIndices(screen);
  } else {
    ShowWords(screen);
  }
  whole_ = false;
}

void WebDisplay::ShowWords(const Screen& screen) {
  ComposeCanvasWords(screen, next_.data());
  PictureBox box{0, 0, Screen::kWidth, Screen::kHeight};
  if (!whole_) box = ChangedBox(shown_.data(), next_.data(), Screen::kWidth, Screen::kHeight);
  if (box.Empty()) return;
  CopyBox(next_, shown_, box, Screen::kWidth);
  veld_web_present(shown_.data(), box.x, box.y, box.width, box.height);
}

// The indices change in whole rows for the page (a graphics card takes a
// band of rows at once); the colours are handed over whenever they change.
void WebDisplay::ShowIndices(const Screen& screen) {
  ComposeIndexBytes(screen, reinterpret_cast<uint8_t*>(next_.data()));
  PictureBox box{0, 0, kIndexWords, Screen::kHeight};
  if (!whole_) box = ChangedBox(shown_.data(), next_.data(), kIndexWords, Screen::kHeight);
  std::array<uint32_t, kIndexColours> colours;
  IndexCanvasWords(screen, colours.data());
  const bool recoloured = whole_ || colours != colours_;
  if (box.Empty() && !recoloured) return;
  colours_ = colours;
  box.x = 0;
  box.width = kIndexWords;
  CopyBox(next_, shown_, box, kIndexWords);
  veld_web_present_indices(reinterpret_cast<const uint8_t*>(shown_.data()), colours_.data(), box.y,
                           box.Empty() ? 0 : box.height);
}

}  // namespace veld
