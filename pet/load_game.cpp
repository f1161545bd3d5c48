#include "core/screens.h"
#include "pet/password.h"
#include "pet/savefile.h"

namespace woof {

Screen loadGame(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("Load Game", Form::LineBreak);
  c.printText("Please type in the name of the dog you want to load(it must exist)",
              Form::LineBreak);
  g.savefile = c.readLine("and press enter:");
  loadPet(g);
  // The password belongs to the file just read, not to the name inside it.
  const std::optional<std::string> hash = readPasswordHash(g.files, g.savefile);
  g.savefile.assign(g.Player.name.begin(), g.Player.name.end());

  c.printText("Enter the password:", Form::Comma);
  if (!hash) {
    // An unprotected dog loads without a question, and it must not take
    // over the password of a dog loaded or created earlier in this run.
    c.printText("", Form::LineBreak);
    g.password.clear();
    return Screen::MainLoop;
  }
  std::string typed = c.readLine("", '*');
  const WipedOnExit wiped(typed);
  const bool right = verifyPassword(*hash, typed);
  if (!right) {
    c.printText("PASSWORD WRONG!!!", Form::LineBreak);
    c.pause(2);
    return Screen::Goodbye;
  }
  g.password = *hash;
  return Screen::MainLoop;
}

}  // namespace woof
