// The picture the page shows: the composed screen in the canvas's byte
// order, handed to the page only when the screen shows something new.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_state.h"
#include "platform/screen.h"

namespace veld {

class WebDisplay {
 public:
  WebDisplay() : pixels_(Screen::kPageSize) {}
  // Whether the screen shows something the page has not been given yet.
  // Cheap when nothing has changed.
  bool Stale(const Screen& screen);
  // Composes the screen and hands it to the page when it is stale.
  void Show(const Screen& screen);

 private:
  PictureState picture_;
  bool stale_ = true;
  std::vector<uint32_t> pixels_;  // as the canvas holds them
};

}  // namespace veld
