// The window system under the window on Windows.
#include "platform/sdl/window_system.h"

namespace woof {

bool displayNamed() { return true; }

bool windowManagerRuns(SDL_Window*) { return true; }  // Windows places every window itself

}  // namespace woof
