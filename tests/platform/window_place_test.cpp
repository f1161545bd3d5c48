// Where the window opens and how a place comes back onto a display: the
// window's decisions, apart from the system calls that feed them.
#include "platform/common/window_place.h"

#include <gtest/gtest.h>

namespace woof {

// Googletest finds PrintTo by argument-dependent lookup, so both overloads stand in woof itself
// and not in the unnamed namespace below, where that lookup would miss them.
void PrintTo(const WindowPlace& p, std::ostream* os) {
  *os << p.w << "x" << p.h << (p.centred ? " in the middle" : " at ");
  if (!p.centred) *os << p.x << "," << p.y;
}
void PrintTo(const ScreenRect& r, std::ostream* os) { *os << r.w << "x" << r.h << " at " << r.x << "," << r.y; }

namespace {

const ScreenRect kLeft{0, 0, 1920, 1040};      // a desktop's usable part, a panel below
// Begins at x 1920, right where kLeft ends: no gap and no overlap, so each column of a place
// across the seam belongs to one display.
const ScreenRect kRight{1920, 0, 1280, 1024};  // a second, smaller display to its right

WindowSettings remembered(int w, int h) { return {w, h, false, 0, 0, false, false}; }
WindowSettings remembered(int w, int h, int x, int y) { return {w, h, true, x, y, false, false}; }

TEST(WindowPlace, ChoosesTheSizeAndPlaceItOpensAt) {
  struct Case {
    const char* what;
    std::optional<WindowSettings> settings;
    std::vector<ScreenRect> displays;
    int desktop_w, desktop_h;
    WindowPlace expected;
  };
  // 700x500 at 1500,800 moves to 1920 - 700 = 1220 and 1040 - 500 = 540. At 1800,100 it has 120
  // columns on kLeft and 580 on kRight, so it goes to kRight's left edge. The 1800x1000 place is
  // cut to 1280 wide but keeps its height, which fits in 1024. A place that touches no display is
  // given up for the middle.
  const Case cases[] = {
      {"nothing known: 960x720 in the middle", std::nullopt, {}, 0, 0, {960, 720, true, 0, 0}},
      {"a 1920x1080 desktop: three times 320x240", std::nullopt, {kLeft}, 1920, 1080, {960, 720, true, 0, 0}},
      {"a 2560x1440 desktop: four times", std::nullopt, {}, 2560, 1440, {1280, 960, true, 0, 0}},
      {"a tiny desktop: never below 320x240", std::nullopt, {}, 400, 300, {320, 240, true, 0, 0}},
      {"a remembered size without a place, in the middle", remembered(700, 500), {kLeft}, 1920, 1080,
       {700, 500, true, 0, 0}},
      {"a remembered size larger than any display now", remembered(3000, 2000), {kLeft, kRight}, 1920, 1080,
       {1920, 1040, true, 0, 0}},
      {"a remembered place, exactly", remembered(700, 500, 100, 50), {kLeft}, 1920, 1080,
       {700, 500, false, 100, 50}},
      {"sticking out right and below: moved in", remembered(700, 500, 1500, 800), {kLeft}, 1920, 1080,
       {700, 500, false, 1220, 540}},
      {"above and left of the display: moved in", remembered(700, 500, -300, -40), {kLeft}, 1920, 1080,
       {700, 500, false, 0, 0}},
      {"mostly on the second display: onto it", remembered(700, 500, 1800, 100), {kLeft, kRight}, 1920, 1080,
       {700, 500, false, 1920, 100}},
      {"larger than the display it is on: that display's size", remembered(1800, 1000, 2000, 0),
       {kLeft, kRight}, 1920, 1080, {1280, 1000, false, 1920, 0}},
      {"on no display now: the middle", remembered(700, 500, 5000, 5000), {kLeft}, 1920, 1080,
       {700, 500, true, 0, 0}},
      {"no displays known: the remembered size, the middle", remembered(700, 500, 100, 50), {}, 0, 0,
       {700, 500, true, 0, 0}},
  };
  for (const Case& c : cases) {
    // Null tells chooseWindowPlace that nothing is remembered; otherwise the pointer looks into
    // cases, which outlives the call.
    const WindowSettings* settings = c.settings ? &*c.settings : nullptr;
    EXPECT_EQ(chooseWindowPlace(settings, c.displays, c.desktop_w, c.desktop_h), c.expected) << c.what;
  }
}

TEST(WindowPlace, MovesAPlaceOntoItsDisplayOnlyAsFarAsItMust) {
  struct Case {
    const char* what;
    ScreenRect place;
    ScreenRect expected;
  };
  // The corner moves, never the size: 1800 + 300 ends 180 past 1920, so x becomes 1620. With 2500
  // columns on a display 1920 wide both edges cannot fit, and the left one wins.
  const Case cases[] = {
      {"inside: left alone", {10, 20, 300, 200}, {10, 20, 300, 200}},
      {"past the right edge", {1800, 20, 300, 200}, {1620, 20, 300, 200}},
      {"past the bottom", {10, 1000, 300, 200}, {10, 840, 300, 200}},
      {"above and left", {-50, -60, 300, 200}, {0, 0, 300, 200}},
      {"wider than the display: its left edge on it", {500, 20, 2500, 200}, {0, 20, 2500, 200}},
  };
  for (const Case& c : cases) EXPECT_EQ(movedOnto(c.place, kLeft), c.expected) << c.what;
}

TEST(WindowPlace, TheDisplayShowingTheMostOfAPlace) {
  const std::vector<ScreenRect> both{kLeft, kRight};
  EXPECT_EQ(displayShowing({1800, 0, 400, 300}, both), kRight);  // 280 of 400 columns on the right
  // Columns 1700 to 2099: 220 on the left against 180 on the right.
  EXPECT_EQ(displayShowing({1700, 0, 400, 300}, both), kLeft);
  // Ends at x -100, short of both displays; the nearest one is not taken instead.
  EXPECT_EQ(displayShowing({-500, 0, 400, 300}, both), std::nullopt);
  // An empty place covers no pixel, even with its corner on kLeft.
  EXPECT_EQ(displayShowing({0, 0, 0, 0}, both), std::nullopt);
}

TEST(WindowPlace, WhyThereIsNoDisplay) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* reason;
  };
  // An empty variable counts as one not set. With both set the message names the value of DISPLAY;
  // that of WAYLAND_DISPLAY is named when DISPLAY is empty.
  const Case cases[] = {
      {nullptr, nullptr, "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"", "", "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {":7", nullptr, "cannot open a window: the display \":7\" could not be reached"},
      {"", "wayland-1", "cannot open a window: the display \"wayland-1\" could not be reached"},
      {":7", "wayland-1", "cannot open a window: the display \":7\" could not be reached"},
  };
  for (const Case& c : cases) EXPECT_EQ(noDisplayReason(c.display, c.wayland), c.reason);
}

}  // namespace
}  // namespace woof
