// The guide's picture: the frame in the middle of a margin, each callout's
// label in the margin on its side, and a leader line from the label to the
// part.
#pragma once

#include <vector>

#include "platform/screen.h"
#include "tools/guide/callouts.h"
#include "tools/guide/guide_canvas.h"

namespace veld::guide {

Canvas DrawGuide(const Screen& frame, const std::vector<Callout>& callouts);

}  // namespace veld::guide
