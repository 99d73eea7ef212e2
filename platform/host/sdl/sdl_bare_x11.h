// A window on an X server that no window manager runs.
#pragma once

#include <SDL.h>

namespace veld {

// Full screen is a request to the window manager. With none to answer it,
// SDL takes the window for the size it asked for while the X server keeps
// the old one, and a picture drawn at SDL's size would show cropped. There
// the window moves and sizes itself to `place` (the screen in full screen,
// where it stood before in a window), as a window manager would. Elsewhere,
// and where a window manager runs, it does nothing.
void PlaceWindowWithoutManager(SDL_Window* window, const SDL_Rect& place);

}  // namespace veld
