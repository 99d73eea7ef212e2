#include "platform/host/sdl/sdl_bare_x11.h"

#if defined(VELD_HAS_X11)
#include <SDL_syswm.h>
#endif

namespace veld {

#if defined(VELD_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

// A window manager of today names its own window on the root window's
// _NET_SUPPORTING_WM_CHECK, and that window names itself again.
Window CheckWindow(Display* display, Window of) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}

// An old window manager that never set the property takes no full-screen
// request either, so the window placing itself is right there too.
bool ManagerRuns(Display* display) {
  Window manager = CheckWindow(display, DefaultRootWindow(display));
  if (manager == None) return false;
  // A manager that has gone leaves the property naming a window that no
  // longer names itself (or no longer exists: its BadWindow is ignored).
  int (*before)(Display*, XErrorEvent*) =
      XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  bool runs = CheckWindow(display, manager) == manager;
  XSync(display, False);
  XSetErrorHandler(before);
  return runs;
}

}  // namespace

void PlaceWindowWithoutManager(SDL_Window* window, const SDL_Rect& place) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (ManagerRuns(display)) return;
  if (place.w <= 0 || place.h <= 0) return;
  XMoveResizeWindow(display, info.info.x11.window, place.x, place.y,
                    static_cast<unsigned int>(place.w), static_cast<unsigned int>(place.h));
  XSync(display, False);
}
#else
void PlaceWindowWithoutManager(SDL_Window*, const SDL_Rect&) {}
#endif

}  // namespace veld
