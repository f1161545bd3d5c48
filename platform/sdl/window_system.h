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

// Windows puts a new window's inside at the place asked for, where X11's
// window managers put its frame. There a window for a chosen place is made
// with these flags (hidden), and placeFrameAt moves it once its frame, whose
// size is known only then, can be measured; elsewhere both do nothing.
Uint32 hiddenToPlaceFrame();

// Moves `window`, made with hiddenToPlaceFrame() at (x, y), so that its
// frame's corner is there; true when it did, and the window, still hidden,
// is to be kept on screen and shown.
bool placeFrameAt(SDL_Window* window, int x, int y);

}  // namespace woof
