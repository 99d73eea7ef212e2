// The picture the page shows: the composed screen in the canvas's byte
// order, handed to the page only when the screen shows something new, with
// the rectangle that changed, so the page redraws (and the browser
// composites) only that.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_state.h"
#include "platform/screen.h"

namespace veld {

class WebDisplay {
 public:
  WebDisplay() : shown_(Screen::kPageSize), next_(Screen::kPageSize) {}
  // Whether the screen shows something the page has not been given yet.
  // Cheap when nothing has changed.
  bool Stale(const Screen& screen);
  // Composes the screen and hands the changed part to the page when it is
  // stale.
  void Show(const Screen& screen);

 private:
  PictureState picture_;
  bool stale_ = true;
  bool first_ = true;
  std::vector<uint32_t> shown_;  // as the canvas holds them; the page reads these
  std::vector<uint32_t> next_;   // the picture being composed
};

}  // namespace veld
