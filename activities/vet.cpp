// The vet: heals the dog to full health or cures its injury, for money.
#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

constexpr int kHealPrice = 200;
constexpr int kCurePrice = 300;

// Leaves the day's counter alone, so a visit the player can't pay for doesn't end the day.
Screen refuse(Console& c) {
  c.printText("Not enough money", Form::LineBreak);
  c.pause(1);
  return Screen::MainLoop;
}

Screen heal(Game& g) {
  Console& c = g.console;
  // Tested before the money, so a dog at 100 is charged nothing and loses no day, even when the
  // player is poor.
  if (g.Player.health == 100) {
    c.printText("Your dog already is fully healed.", Form::LineBreak);
    c.pause(2);
    return Screen::MainLoop;
  }
  // Exactly $200 is enough and leaves 0; the subtraction below relies on this check to keep money
  // from going negative.
  if (g.Player.money < kHealPrice) return refuse(c);
  sub16(g.Player.money, kHealPrice);
  g.ticks = g.daylength;
  c.printText("Your dog is now fully healed", Form::LineBreak);
  c.pause(2);
  g.Player.health = 100;
  return Screen::MainLoop;
}

Screen cure(Game& g) {
  Console& c = g.console;
  if (g.Player.money < kCurePrice) return refuse(c);
  sub16(g.Player.money, kCurePrice);
  // work() turns the dog away while this is 1, so clearing it lets the dog earn again.
  g.Player.injury = 0;
  // Kept as written (typo included): docs/behaviour.md.
  c.printText("The Player.injury has been cured.", Form::LineBreak);
  c.pause(2);
  g.ticks = g.daylength;
  return Screen::MainLoop;
}

}  // namespace

Screen vet(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen();
  c.printText("Welcome to the veterinary", Form::LineBreak);
  c.printText("(1)Leave($0)", Form::LineBreak);
  c.printText("(2)Heal the dog to 100% health($200)", Form::LineBreak);
  if (g.Player.injury == 1) c.printText("(3)Fix the injury($300)", Form::LineBreak);

  const std::string key = waitKey(c);
  if (key == "1") return Screen::MainLoop;
  if (key == "2") return heal(g);
  // Key 3 can be pressed even when its line isn't printed; without an injury it falls through and
  // costs nothing.
  if (key == "3" && g.Player.injury != 0) return cure(g);
  return Screen::Vet;
}

}  // namespace woof
