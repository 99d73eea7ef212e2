/*
 * Blanks both graphics pages between screens, and builds the farewell screen on that before ending
 * the program.
 */
#include "data/program_screens.h"

#include "platform/platform.h"

namespace veld {

constexpr Catalogue<SharedText, static_cast<size_t>(SharedText::Count)> kSharedCatalogue = {{
    {SharedText::Farewell, {"おつかれさまでした...。", "Good work. Thank you..."}},
}};
// The build stops if the entries do not stand in the order of their ids.
static_assert(InIdOrder(kSharedCatalogue));

void ClearBothPages(Screen& screen) {
  screen.SetWindow(0, 0, 639, 399, false);
  screen.ResetViewport();
  for (int page = 0; page <= 1; ++page) {
    // Each page is selected before its clearing; page 1 comes last and so stays selected.
    screen.SetScreenPages(page, page);
    screen.ClearScreen(ClearKind::All);
  }
}

void SayFarewell(Platform& platform) {
  Screen& screen = platform.screen;
  ClearBothPages(screen);
  screen.SetTextWindow();
  screen.LocateText(1, 1);
  screen.PrintText(TextsIn(kSharedCatalogue, platform.language)[SharedText::Farewell], true);
  platform.system.EndProgram();
}

}  // namespace veld
