#pragma once
// Where the window goes, as pure rules over the displays' usable bounds:
// the size and place it opens at, a place moved back onto a display, and
// why there is no display to open it on.
// The window (platform/sdl/) asks the system for the bounds and applies the
// answer.
#include <optional>
#include <string>
#include <vector>

#include "platform/common/window_settings.h"

namespace woof {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The display of `displays` that shows the most of `place`; none when it is
// on no display at all.
std::optional<ScreenRect> displayShowing(const ScreenRect& place, const std::vector<ScreenRect>& displays);

// `place` moved onto `bounds` as far as it must: wholly inside when it
// fits, its top left corner inside when it is larger.
ScreenRect movedOnto(const ScreenRect& place, const ScreenRect& bounds);

struct WindowPlace {
  int w = 960, h = 720;
  bool centred = true;  // x and y mean nothing: the system's middle
  int x = 0, y = 0;
  bool operator==(const WindowPlace&) const = default;
};

// The window's size and place at its start. Without a remembered window:
// the largest 4:3 multiple of 320x240 that leaves a fifth of the first
// display (`desktop_w` x `desktop_h`, 0 when unknown) free, in the middle.
// A remembered size no larger than the largest display there is now; a
// remembered place (the frame's, as a window manager places it) on the
// display that shows the most of it, moved in as far as it must; a place on
// no display: the middle.
WindowPlace chooseWindowPlace(const WindowSettings* remembered, const std::vector<ScreenRect>& displays,
                              int desktop_w, int desktop_h);

// Why a window cannot open when no display could be reached, from the
// variables that name one (nullptr or "": not set): set but unreachable is
// not the same as not set.
std::string noDisplayReason(const char* display, const char* wayland);

}  // namespace woof
