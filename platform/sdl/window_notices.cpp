/*
 * Passes every console it is shown to the notice watch, with whether the player is looking, and
 * turns what comes back into a flashing window and a desktop notice; a click on one restores and
 * raises the window.
 */
#include "platform/sdl/window_notices.h"

#include "platform/sdl/desktop_notices.h"

namespace woof {

WindowNotices::WindowNotices(SDL_Window* window) : window_(window) {}

// Defaulted here, where DesktopNotices is a complete type, since the unique_ptr must be able to
// delete it.
WindowNotices::~WindowNotices() = default;

bool WindowNotices::looking() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void WindowNotices::look(const Console& console) {
  for (const Notice& notice : watch_.look(console, looking())) {
    SDL_FlashWindow(window_, SDL_FLASH_UNTIL_FOCUSED);
    if (!desktop_) desktop_ = std::make_unique<DesktopNotices>(window_);
    desktop_->show(notice);
  }
}

bool WindowNotices::handle(const SDL_Event& event) {
  if (!desktop_ || !desktop_->clicked(event)) return false;
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
  return true;
}

}  // namespace woof
