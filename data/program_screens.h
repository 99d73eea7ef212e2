// Screens the programs show alike: both pages cleared before a new screen,
// and the farewell with which the title and the ending end.
#pragma once

#include "platform/text_catalogue.h"

namespace veld {

// The texts these screens show, in each language.
enum class SharedText { Farewell, Count };
extern const Catalogue<SharedText, static_cast<size_t>(SharedText::Count)> kSharedCatalogue;

class Platform;
class Screen;

// Both graphics pages and the text layer blank, the window the whole screen
// with y upward and no viewport; page 1 is left active and visible.
void ClearBothPages(Screen& screen);

// The cleared screen with the farewell line at the top left, in the
// platform's language and the text colour last set; then the program ends.
[[noreturn]] void SayFarewell(Platform& platform);

}  // namespace veld
