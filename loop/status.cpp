#include "core/portrait.h"
#include "core/screens.h"

namespace woof {

void showStatus(Game& g) {
  Console& c = g.console;
  const PetRecord& p = g.Player;
  c.setGraphicsScreen();
  drawDog(c, p.hair, p.eyes, g.breed);
  c.setColour(Colour::White);
  c.drawBox(0, 0, 319, 199, colourCode(Colour::White));
  c.drawBox(50, 52, 270, 145, colourCode(Colour::White));
  c.moveCursor(4, 2);
  c.printText("(1)Food  (2)Vet    (3)Games  (4)Shop", Form::LineBreak);
  c.moveCursor(5, 2);
  c.printText("(5)Work  (6)Toilet (7)Quit", Form::LineBreak);
  // With auto-save on there is nothing to save by hand (the key still works).
  if (p.autosave == 0) {
    c.moveCursor(5, 31);
    c.printText("(8)Save", Form::LineBreak);
  }
  c.moveCursor(20, 2);
  c.printFormatted("Money: $####    Age(in days): ###", {p.money, p.age}, Form::LineBreak);
  c.moveCursor(21, 2);
  c.printFormatted("Happiness: ###% Hunger: ###%", {p.happiness, p.hunger}, Form::LineBreak);
  c.moveCursor(22, 2);
  // Kept as written ("Loniness", "Bordness"): docs/behaviour.md.
  c.printFormatted("Health: ###%    Loniness: ###%", {p.health, p.loneliness}, Form::LineBreak);
  c.moveCursor(23, 2);
  c.printFormatted("Bladder: ###%   Bordness: ###%", {p.bladder, p.boredom}, Form::LineBreak);
  if (p.injury == 1) {
    c.moveCursor(23, 33);
    // Left red: a death message printed below it shows in red too.
    c.setColour(Colour::Red);
    c.printText("INJURED", Form::LineBreak);
  }
}

}  // namespace woof
