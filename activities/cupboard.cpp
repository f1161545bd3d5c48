// The cupboard: feeds the dog one item per visit from the four food stocks.
#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

// Shows the four stocks, reads one key and turns keys 1 to 4 into an index into a table. Each row
// pairs a stock, reached through a member pointer, with its effects and messages, so one routine
// feeds every food. Each path returns the screen to show next.
struct Food {
  float GameVariables::*stock;
  int hunger_down;
  int happiness_up;
  const char* fed;
  const char* empty;
};

// The row order must match the printed menu: key 3 gives index 2, the treats.
constexpr Food kFoods[] = {
    {&GameVariables::dogfood, 30, 0, "Hunger reduced by 30%", "There is no dog food"},
    {&GameVariables::bones, 10, 10, "Hunger reduced by 10% Happiness up 10%", "There are no bones"},
    {&GameVariables::treats, 5, 20, "Hunger reduced by 5% Happiness up 20%", "There are no treats"},
    {&GameVariables::icecream, 5, 30, "Hunger reduced by 5% Happiness up 30%",
     "There isn't any ice cream left"},
};

Screen feed(Game& g, const Food& food) {
  Console& c = g.console;
  float& stock = g.*food.stock;
  // Stocks are reals, so a remainder such as 0.5 counts as empty. Leaving here keeps the day
  // counter untouched: a failed feed costs no time.
  if (stock < 1) {
    c.printText(food.empty, Form::LineBreak);
    c.pause(1);
    return Screen::MainLoop;
  }
  stock -= 1;
  c.printText(food.fed, Form::LineBreak);
  sub16(g.Player.hunger, food.hunger_down);
  if (food.happiness_up != 0) add16(g.Player.happiness, food.happiness_up);
  g.ticks = g.daylength;
  c.pause(2);
  return Screen::MainLoop;
}

}  // namespace

Screen cupboard(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen();
  c.printText("Welcome to your cupboard, you have:", Form::LineBreak);
  c.printText("(1)Dog Food:", Form::Semicolon);
  c.printNumber(g.dogfood, Form::LineBreak);
  c.printText("(2)Bones:", Form::Semicolon);
  c.printNumber(g.bones, Form::LineBreak);
  c.printText("(3)Treats:", Form::Semicolon);
  c.printNumber(g.treats, Form::LineBreak);
  // Ice cream is a luxury: it does not count towards the hint.
  if (g.dogfood + g.bones + g.treats <= 3) {
    c.moveCursor(9, 1);
    c.printText("Better get over to the shop", Form::LineBreak);
  }
  // The hint may have left the cursor below row 9; the menu goes on right under the treats.
  c.moveCursor(5, 1);
  c.printText("(4)Ice Cream:", Form::Semicolon);
  c.printNumber(g.icecream, Form::LineBreak);
  c.printText("(5)Leave", Form::LineBreak);
  c.printText("(6)Goto Shop", Form::LineBreak);

  const std::string key = waitKey(c);
  // The size test keeps out an empty key and longer ones that merely begin with a digit.
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') return feed(g, kFoods[key[0] - '1']);
  if (key == "5") return Screen::MainLoop;
  if (key == "6") return Screen::PetStore;
  return Screen::Cupboard;
}

}  // namespace woof
