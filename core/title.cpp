#include <string>

#include "core/menu_keys.h"
#include "core/screens.h"

namespace woof {

namespace {

constexpr const char* kTitleBox[] = {
    "*****************",
    "*               *",
    "* Woofingtale + *",
    "*   Ver 1.5.6   *",
    "*****************",
};

}  // namespace

Screen titleScreen(Game& g) {
  Console& c = g.console;
  // Errors reach the error handler through the dispatcher; nothing to install.
  g.daylength = kDayLength;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.setColour(Colour::White);
  c.moveCursor(12, 27);
  c.printText("Tollerbyworks Presents...", Form::LineBreak);
  c.pause(2);
  c.playTune("MBT220o1CBACBAo2CBAo5CCBBAAo6AA");
  c.setTextScreen(40, 50);
  for (const Colour colour : {Colour::Blue, Colour::Green, Colour::Cyan, Colour::Red}) {
    c.setColour(colour);
    int row = 18;
    for (const char* line : kTitleBox) {
      c.moveCursor(row++, 12);
      c.printText(line, Form::LineBreak);
    }
    c.pause(1);
  }
  c.setColour(Colour::White);
  c.moveCursor(35, 5);
  c.printText("(N)ew Game (L)oad Game (C)redits (Q)uit", Form::LineBreak);
  for (;;) {
    const std::string key = lowerKey(waitKey(c));
    if (key == "n") return Screen::NewPetWizard;
    if (key == "l") return Screen::LoadGame;
    if (key == "c") {
      credits(g);
      return Screen::Restart;
    }
    if (key == "q") return Screen::Goodbye;
  }
}

Screen goodbye(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("Goodbye...", Form::LineBreak);
  c.pause(2);
  return Screen::End;
}

Screen restartProgram(Game& g) {
  // No file is ever open between screens, so there is none to close. The
  // console, and with it the random sequence, carries on.
  g.resetVariables();
  return Screen::Title;
}

}  // namespace woof
