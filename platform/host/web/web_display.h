// The picture the page shows: the composed screen as canvas bytes, handed
// to the page only when it has changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace veld {

class WebDisplay {
 public:
  WebDisplay();
  // Composes what the screen shows and draws it when it differs from the
  // picture on the canvas.
  void Show(const Screen& screen);

 private:
  // What the picture is made of, as last composed: a screen whose page,
  // palette and text are unchanged costs no composing (the paused game, a
  // waiting dialog).
  struct Inputs {
    std::vector<uint8_t> page;
    std::array<int, 16> palette{};
    std::vector<TextCell> cells;
  };
  // True when the inputs have changed, which are then kept.
  bool Changed(const Screen& screen);

  Inputs last_;
  std::vector<uint32_t> composed_;
  std::vector<uint32_t> shown_;
  std::vector<uint32_t> rgba_;  // shown_ as the canvas's R, G, B, A bytes
  bool drawn_ = false;
};

}  // namespace veld
