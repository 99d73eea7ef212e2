// The parts of a floor screen the guide names, found in a real frame: where
// each lies, on which side of the picture its label goes and what the label
// says in the frame's language.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/screen.h"

namespace veld::guide {

struct Spot {
  int x = 0, y = 0;  // a pixel of the 640 x 400 frame
};

struct Area {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};

enum class Side { Left, Right };

struct Callout {
  int number = 0;  // as the README, the page and the manual list them
  Side side = Side::Left;
  Spot target;  // where the leader line ends
  // The line leaves the picture's edge level at `lane` (a row of pixels
  // free of the screen's text there, such as the gap between two text rows)
  // and runs so as far as `bend_x`, when given, before it turns to the
  // target.
  int lane = 0;
  std::optional<int> bend_x;
  std::optional<Area> ring;        // drawn round a small part (a mark, a dot)
  std::vector<std::string> lines;  // the label, UTF-8, one or two short lines
};

// Every callout, numbered 1.. in a fixed order. Throws std::runtime_error
// when the frame lacks a part the guide shows: the map with its two marks,
// the radar.
std::vector<Callout> FindCallouts(const Screen& frame, Language language);

}  // namespace veld::guide
