// The picture the page shows: the composed screen as canvas bytes, handed
// to the page only when it has changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_state.h"
#include "platform/screen.h"

namespace veld {

class WebDisplay {
 public:
  WebDisplay();
  // Composes what the screen shows and draws it when it differs from the
  // picture on the canvas.
  void Show(const Screen& screen);

 private:
  PictureState picture_;  // what shown_ was composed from
  std::vector<uint32_t> composed_;
  std::vector<uint32_t> shown_;
  std::vector<uint32_t> rgba_;  // shown_ as the canvas's R, G, B, A bytes
  bool drawn_ = false;
};

}  // namespace veld
