// What the composed picture is made of: the visible page, the palette and
// the text layer. Comparing these is far cheaper than composing the picture,
// so an unchanged screen (the paused game, a waiting dialog) costs a host
// almost nothing. Every host that presents the screen keeps one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace veld {

class PictureState {
 public:
  // True when the screen would show something else than at the last call
  // that returned true (or the first call); remembers the new state then.
  bool Update(const Screen& screen);

 private:
  bool Same(const Screen& screen) const;
  void Take(const Screen& screen);

  bool taken_ = false;
  std::vector<uint8_t> page_ = std::vector<uint8_t>(Screen::kPageSize);
  std::array<int, 16> palette_{};
  std::array<TextCell, Screen::kRows * Screen::kColumns> text_{};
};

}  // namespace veld
