// The option changer: a new coat or new eyes for money, and the free
// auto-save switch. Reached from the pet store only.
#include <string>

#include "core/looks.h"
#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

struct ColourOption {
  int price;
  int16_t PetRecord::*field;
  const LookChoices& choices;
};

constexpr ColourOption kCoatOption = {500, &PetRecord::hair, kCoats};
constexpr ColourOption kEyeOption = {400, &PetRecord::eyes, kEyes};

// The labels are printed in the dog's own colours. A code no text screen can
// show (only a save file changed by other means holds one) falls back to
// white rather than ending the game.
int labelColour(int16_t code) {
  return code >= 0 && code <= kTopTextColour ? code : colourCode(Colour::White);
}

std::string nameText(const PetRecord& p) { return std::string(p.name.data(), p.name.size()); }

Screen notEnoughMoney(Console& c) {
  c.clearScreen();
  c.setColour(Colour::Green);
  c.printText("You do not have enough money", Form::LineBreak);
  c.pause(2);
  c.setColour(Colour::White);
  return Screen::OptionChanger;
}

Screen changeColour(Game& g, const ColourOption& option) {
  Console& c = g.console;
  if (g.Player.money < option.price) return notEnoughMoney(c);
  c.printText("Please choose a new colour.", Form::LineBreak);
  for (std::size_t i = 0; i < option.choices.size(); ++i)
    c.printText("(" + std::to_string(i + 1) + ")" + option.choices[i].word, Form::LineBreak);

  const std::string key = waitKey(c);
  if (key.size() != 1 || key[0] < '1' || key[0] > '5') return Screen::OptionChanger;
  g.Player.*option.field = option.choices[key[0] - '1'].code();
  sub16(g.Player.money, option.price);
  g.ticks = g.daylength;
  return Screen::MainLoop;
}

}  // namespace

Screen optionChanger(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setColour(Colour::White);
  c.printText(std::string("Welcome to the Option Changer 2000") + kBoxCorner, Form::LineBreak);
  c.printText("(1)Respray " + nameText(g.Player) + "'s Hair $500", Form::LineBreak);
  c.printText("(2)Felt tip over " + nameText(g.Player) + "'s eyes $400", Form::LineBreak);
  c.printText(std::string("(3)Change AutoSave") + kBoxCorner + " option.", Form::LineBreak);
  c.printText("(4)Quit", Form::LineBreak);
  c.printText("Current Choices:", Form::LineBreak);
  c.moveCursor(5, 18);
  c.setColour(labelColour(g.Player.hair));
  c.printText("Hair Colour", Form::LineBreak);
  c.moveCursor(5, 30);
  c.setColour(labelColour(g.Player.eyes));
  c.printText("Eye Colour", Form::LineBreak);
  const bool autosave_on = g.Player.autosave == 1;
  c.setColour(Colour::White);
  c.moveCursor(6, 41);
  c.printText(std::string("AutoSave") + kBoxCorner + ":" + (autosave_on ? "Yes" : "No"),
              Form::LineBreak);

  const std::string key = waitKey(c);
  if (key == "1") return changeColour(g, kCoatOption);
  if (key == "2") return changeColour(g, kEyeOption);
  if (key == "3") {
    // The switch turns the setting to the opposite of the word shown, so a
    // foreign value (neither 0 nor 1, shown as "No") becomes on.
    g.Player.autosave = autosave_on ? 0 : 1;
    return Screen::OptionChanger;
  }
  if (key == "4") return Screen::MainLoop;
  return Screen::OptionChanger;
}

}  // namespace woof
