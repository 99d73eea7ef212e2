#include "data/program_screens.h"

#include <string>

#include "platform/platform.h"
#include "platform/sjis.h"

namespace veld {

void ClearBothPages(Screen& screen) {
  screen.SetWindow(0, 0, 639, 399, false);
  screen.ResetViewport();
  for (int page = 0; page <= 1; ++page) {
    screen.SetScreenPages(page, page);
    screen.ClearScreen(ClearKind::All);
  }
}

void SayFarewell(Platform& platform) {
  static const std::string kFarewell = Sjis("おつかれさまでした...。");
  Screen& screen = platform.screen;
  ClearBothPages(screen);
  screen.SetTextWindow();
  screen.LocateText(1, 1);
  screen.PrintText(kFarewell, true);
  platform.system.EndProgram();
}

}  // namespace veld
