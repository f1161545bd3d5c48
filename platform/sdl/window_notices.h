#pragma once
// The window's notices: when the dog warns, has its birthday or dies while
// the window is not looked at (not focused, minimised or hidden), the
// taskbar or title bar asks for attention (SDL_FlashWindow: the urgency
// hint on X11 and Wayland, FlashWindowEx on Windows) and the desktop shows
// a notice (Linux: the freedesktop notification service, through libnotify;
// Windows: a balloon from an icon in the notification area). Clicking the
// notice brings the window to the front where the desktop allows.
#include <SDL.h>

#include <memory>

#include "console/frontend.h"
#include "platform/common/notices.h"

namespace woof {

// The desktop's side, private to each system's file.
class DesktopNotices;

class WindowNotices {
 public:
  explicit WindowNotices(SDL_Window* window);
  ~WindowNotices();
  WindowNotices(const WindowNotices&) = delete;
  WindowNotices& operator=(const WindowNotices&) = delete;

  void sound(const SoundEvent& event) { watch_.sound(event); }
  // The console was presented: raises what is due.
  void look(const Console& console);
  // An event of the window's: true when it was a click on a notice, which
  // has brought the window to the front.
  bool handle(const SDL_Event& event);

 private:
  bool looking() const;

  SDL_Window* window_;
  NoticeWatch watch_;
  std::unique_ptr<DesktopNotices> desktop_;  // made at the first notice
};

}  // namespace woof
