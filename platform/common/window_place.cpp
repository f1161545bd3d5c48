/*
 * Works out the window's opening size and place from plain rectangles, without asking the system
 * for anything. chooseWindowPlace settles a size first, because displayShowing needs it to find
 * the display under the remembered place; the size is then cut to that display before movedOnto
 * shifts the window.
 */
#include "platform/common/window_place.h"

#include <algorithm>

namespace woof {

std::optional<ScreenRect> displayShowing(const ScreenRect& place, const std::vector<ScreenRect>& displays) {
  std::optional<ScreenRect> best;
  long long best_area = 0;
  for (const ScreenRect& d : displays) {
    const int w = std::min(place.x + place.w, d.x + d.w) - std::max(place.x, d.x);
    const int h = std::min(place.y + place.h, d.y + d.h) - std::max(place.y, d.y);
    // Rectangles that only touch at an edge have a width or height of 0 here and do not count as
    // overlapping.
    if (w <= 0 || h <= 0) continue;
    // Strictly greater, so the display listed first wins a tie.
    if (static_cast<long long>(w) * h > best_area) {
      best_area = static_cast<long long>(w) * h;
      best = d;
    }
  }
  return best;
}

ScreenRect movedOnto(const ScreenRect& place, const ScreenRect& bounds) {
  ScreenRect out = place;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires. A window 1000 wide on bounds 800 wide at 0 gets limits 0 and 0, so its left edge
  // lands on 0.
  out.x = std::clamp(place.x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - place.w));
  out.y = std::clamp(place.y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - place.h));
  return out;
}

WindowPlace chooseWindowPlace(const WindowSettings* remembered, const std::vector<ScreenRect>& displays,
                              int desktop_w, int desktop_h) {
  WindowPlace out;
  if (desktop_w > 0 && desktop_h > 0) {
    // For 1920x1080, four fifths are 1536 and 864, giving 4 and 3; the smaller, 3, makes 960x720.
    // A tiny desktop still gets 1, that is 320x240.
    const int k = std::max(1, std::min(desktop_w * 4 / 5 / 320, desktop_h * 4 / 5 / 240));
    out.w = 320 * k;
    out.h = 240 * k;
  }
  if (remembered == nullptr) return out;
  if (remembered->width > 0 && remembered->height > 0) {
    int most_w = 0, most_h = 0;
    for (const ScreenRect& d : displays) {
      most_w = std::max(most_w, d.w);
      most_h = std::max(most_h, d.h);
    }
    // The minimum outranks the display: where the widest is under 320, the width may still be 320.
    // With no displays listed, the remembered size stands.
    out.w = most_w > 0 ? std::min(remembered->width, std::max(most_w, kMinWindowWidth)) : remembered->width;
    out.h = most_h > 0 ? std::min(remembered->height, std::max(most_h, kMinWindowHeight)) : remembered->height;
  }
  if (remembered->has_position) {
    if (const auto bounds = displayShowing({remembered->x, remembered->y, out.w, out.h}, displays)) {
      // The display under the window may be smaller than the largest one: 1600x900 remembered on a
      // 1280x800 display becomes 1280x800.
      out.w = std::min(out.w, std::max(bounds->w, kMinWindowWidth));
      out.h = std::min(out.h, std::max(bounds->h, kMinWindowHeight));
      const ScreenRect place = movedOnto({remembered->x, remembered->y, out.w, out.h}, *bounds);
      out.centred = false;
      out.x = place.x;
      out.y = place.y;
    }
  }
  return out;
}

std::string noDisplayReason(const char* display, const char* wayland) {
  const bool has_display = display != nullptr && *display != 0;
  const bool has_wayland = wayland != nullptr && *wayland != 0;
  if (!has_display && !has_wayland)
    return "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  // When both variables are set, the message names the one in DISPLAY.
  return std::string("cannot open a window: the display \"") + (has_display ? display : wayland) +
         "\" could not be reached";
}

}  // namespace woof
