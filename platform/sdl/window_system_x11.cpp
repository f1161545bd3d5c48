// The window system under the window on Linux: X11 (or Wayland, through
// SDL).
#include "platform/sdl/window_system.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace woof {

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

bool displayNamed() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

bool windowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // Other window systems always have someone who places windows.
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  // A window manager that follows the desktop conventions names its window
  // on the root window, and that window names it back.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  auto wmWindow = [&](::Window on) -> ::Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ::Window w = None;
    if (XGetWindowProperty(d, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
      w = *reinterpret_cast<::Window*>(data);
    if (data != nullptr) XFree(data);
    return w;
  };
  const ::Window wm = wmWindow(DefaultRootWindow(d));
  return wm != None && wmWindow(wm) == wm;
}

// The window manager puts the frame where the window is asked to be.
Uint32 hiddenToPlaceFrame() { return 0; }

bool placeFrameAt(SDL_Window*, int, int) { return false; }

}  // namespace woof
