// The pet store: food for the cupboard and toys for the play menu, one
// purchase per key; also the way into the option changer.
#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

// One row of the price list, with what it shows and what a purchase adds to.
// Food stocks are reals, toys are record integers; exactly one is set.
struct Row {
  const char* text;
  float GameVariables::*stock;
  int16_t PetRecord::*toy;
  int price;  // 0: the row sells nothing
};

constexpr Row kRows[] = {
    {"(1)Dog Food  $30  (5)Toy Bones$30   Dog Food :", &GameVariables::dogfood, nullptr, 30},
    {"(2)Bones     $10  (6)Ball     $30   Bones    :", &GameVariables::bones, nullptr, 10},
    {"(3)Treats    $50                    Treats   :", &GameVariables::treats, nullptr, 50},
    {"(4)Ice Cream $60                    Ice Cream:", &GameVariables::icecream, nullptr, 60},
    {"Other                               Toy Bones:", nullptr, &PetRecord::toybone, 30},
    {"(7)TV        $400 (8)Leave          Ball     :", nullptr, &PetRecord::ball, 30},
    {"(9)Change some options              TV       :", nullptr, &PetRecord::tv, 400},
};

Screen buy(Game& g, const Row& item) {
  Console& c = g.console;
  if (g.Player.money >= item.price) {
    if (item.stock != nullptr)
      g.*item.stock += 1;
    else
      add16(g.Player.*item.toy, 1);
    sub16(g.Player.money, item.price);
    return Screen::PetStore;
  }
  c.clearScreen();
  c.setColour(Colour::Red);
  c.printText("You do not have enough money", Form::LineBreak);
  c.pause(1);
  c.setColour(Colour::White);
  return Screen::PetStore;
}

}  // namespace

Screen petStore(Game& g) {
  Console& c = g.console;
  c.setTextScreen(80, 25);
  c.clearScreen();
  c.setColour(Colour::White);
  c.printText("Welcome to the pet store", Form::LineBreak);
  c.printFormatted("Your money: $####", {g.Player.money}, Form::LineBreak);
  c.printText("Food              Games             You own", Form::LineBreak);
  for (const Row& row : kRows) {
    c.printText(row.text, Form::Semicolon);
    if (row.stock != nullptr)
      c.printNumber(g.*row.stock, Form::LineBreak);
    else
      c.printNumber(g.Player.*row.toy, Form::LineBreak);
  }

  // Keys 1-7 buy in the order of the rows: the food of rows 4-7, then the
  // toy bone, the ball and the television, which rows 8-10 count.
  const std::string key = waitKey(c);
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '7') return buy(g, kRows[key[0] - '1']);
  if (key == "8") return Screen::MainLoop;
  if (key == "9") return Screen::OptionChanger;
  return Screen::PetStore;
}

}  // namespace woof
