#pragma once
// The desktop's notices for the window, each system's side private to its
// own file (desktop_notices_linux.cpp, desktop_notices_windows.cpp).
#include <SDL.h>

#include <memory>

#include "platform/common/notices.h"

namespace woof {

class DesktopNotices {
 public:
  // Ready to show notices for `window`; one that cannot (no desktop bus)
  // shows none, and says why once.
  explicit DesktopNotices(SDL_Window* window);
  ~DesktopNotices();
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;

  void show(const Notice& notice);
  // The event tells that the player clicked one of the notices.
  bool clicked(const SDL_Event& event) const;

 private:
  struct Service;
  std::unique_ptr<Service> service_;
};

}  // namespace woof
