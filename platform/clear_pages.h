// A step every program takes before a new screen: both graphics pages and
// the text layer blank, the window the whole screen with y upward and no
// viewport; page 1 is left active and visible.
#pragma once

#include "platform/screen.h"

namespace veld {

inline void ClearBothPages(Screen& screen) {
  screen.SetWindow(0, 0, 639, 399, false);
  screen.ResetViewport();
  for (int page = 0; page <= 1; ++page) {
    screen.SetScreenPages(page, page);
    screen.ClearScreen(ClearKind::All);
  }
}

}  // namespace veld
