#pragma once
// What the window asks of the window system under it, one file per system,
// chosen by CMake: window_system_x11.cpp, window_system_windows.cpp.
#include <SDL.h>

namespace woof {

// Whether the environment names a display to open a window on (Windows
// always has its own).
bool displayNamed();

// Whether someone places, frames and resizes `window` (a window manager);
// without one a full screen request would be left undone.
bool windowManagerRuns(SDL_Window* window);

}  // namespace woof
