// The picture the page shows: the composed screen as canvas bytes, handed
// to the page only when it has changed.
#pragma once

#include <cstdint>
#include <vector>

namespace veld {

class Screen;

class WebDisplay {
 public:
  WebDisplay();
  // Composes what the screen shows and draws it when it differs from the
  // picture on the canvas.
  void Show(const Screen& screen);

 private:
  std::vector<uint32_t> composed_;
  std::vector<uint32_t> shown_;
  std::vector<uint32_t> rgba_;  // shown_ as the canvas's R, G, B, A bytes
  bool drawn_ = false;
};

}  // namespace veld
