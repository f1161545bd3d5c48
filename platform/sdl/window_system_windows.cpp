// The window system under the window on Windows.
#include "platform/sdl/window_system.h"

namespace woof {

bool displayNamed() { return true; }

bool windowManagerRuns(SDL_Window*) { return true; }  // Windows places every window itself

Uint32 hiddenToPlaceFrame() { return SDL_WINDOW_HIDDEN; }

bool placeFrameAt(SDL_Window* window, int x, int y) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0)
    SDL_SetWindowPosition(window, x + left, y + top);
  return true;
}

}  // namespace woof
