// Screens the programs show alike: both pages cleared before a new screen,
// and the farewell with which the title and the ending end.
#pragma once

namespace veld {

class Platform;
class Screen;

// Both graphics pages and the text layer blank, the window the whole screen
// with y upward and no viewport; page 1 is left active and visible.
void ClearBothPages(Screen& screen);

// The cleared screen with the farewell line at the top left, in the text
// colour last set; then the program ends.
[[noreturn]] void SayFarewell(Platform& platform);

}  // namespace veld
