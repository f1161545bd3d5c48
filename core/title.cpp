#include <array>
#include <string>

#include "core/menu_keys.h"
#include "core/screens.h"
#include "core/version.h"

namespace woof {

namespace {

// The box's lines: the program's name in the third, the version centred in
// the fourth.
std::array<std::string, 5> titleBox() {
  const std::string name = "* " + std::string(kProgramName) + " *";
  const std::string edge(name.size(), '*');
  const std::string ver = "Ver " + std::string(kVersion);
  const std::size_t inside = edge.size() - 2;
  const std::size_t left = ver.size() < inside ? (inside - ver.size()) / 2 : 0;
  std::string middle = "*" + std::string(left, ' ') + ver;
  if (middle.size() < edge.size() - 1) middle.resize(edge.size() - 1, ' ');
  const std::string blank = "*" + std::string(inside, ' ') + "*";
  return {edge, blank, name, middle + "*", edge};
}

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
    for (const std::string& line : titleBox()) {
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
