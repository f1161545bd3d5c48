// The play menu: the toys bought in the store, each offered while owned.
#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

// Ball and toy bone play move the day's counter to this point rather than
// ending the day.
constexpr float kPlayTicks = 90000;

Screen playWithToy(Game& g, const char* message, int boredom_down, int happiness_up) {
  Console& c = g.console;
  c.printText(message, Form::LineBreak);
  g.ticks = kPlayTicks;
  sub16(g.Player.boredom, boredom_down);
  add16(g.Player.happiness, happiness_up);
  c.pause(2);
  return Screen::MainLoop;
}

Screen watchTv(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen();
  // Kept as written (typo included): docs/behaviour.md.
  c.printText("Yur dog watched TV blissfully for hours.", Form::LineBreak);
  add16(g.Player.happiness, 40);
  g.ticks = g.daylength;
  c.pause(3);
  return Screen::MainLoop;
}

}  // namespace

Screen playMenu(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("(1)Main Menu", Form::LineBreak);
  if (g.Player.ball >= 1) c.printText("(C)Catch", Form::LineBreak);
  if (g.Player.toybone >= 1) c.printText("(T)Toy Bone", Form::LineBreak);
  if (g.Player.tv >= 1) c.printText("(W)Watch TV", Form::LineBreak);

  const std::string key = lowerKey(waitKey(c));
  if (key == "1") return Screen::MainLoop;
  if (key == "c" && g.Player.ball >= 1)
    // Kept as written (typo included): docs/behaviour.md.
    return playWithToy(g, "You throw a Player.ball around with your dog", 30, 50);
  if (key == "t" && g.Player.toybone >= 1)
    return playWithToy(g, "You dog chews the toy for a while", 20, 20);
  if (key == "w" && g.Player.tv >= 1) return watchTv(g);
  return Screen::PlayMenu;
}

}  // namespace woof
