// The quit and save menus reached from the main loop.
#include "core/menu_keys.h"
#include "core/screens.h"
#include "pet/savefile.h"

namespace woof {

namespace {

// No and Other stay apart because they lead to different screens.
enum class Answer { Yes, No, Other };

Answer confirm(Console& c) {
  const std::string key = lowerKey(waitKey(c));
  if (key == "y") return Answer::Yes;
  if (key == "n") return Answer::No;
  return Answer::Other;
}

// The question on a cleared 40-column screen.
Answer askOnNarrowScreen(Console& c) {
  c.clearScreen();
  c.setTextScreen(40, 25);
  c.printText("Are you sure (y/n)", Form::LineBreak);
  return confirm(c);
}

// "n" goes back to the game; any other unconfirmed key to the asking menu.
Screen unconfirmed(Answer a, Screen menu) { return a == Answer::No ? Screen::MainLoop : menu; }

}  // namespace

// Each choice that ends or restarts the game needs a "y" first. Returning QuitMenu makes the
// dispatcher run this screen afresh, which redraws the menu after a stray key.
Screen quitMenu(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("(1)Save and Quit", Form::LineBreak);
  c.printText("(2)Just Quit", Form::LineBreak);
  c.printText(
      "(3)Return to mainmenu(restarts program)(you will lose what you have done since last save)",
      Form::LineBreak);
  c.printText("(4)Don't Quit(go back to game)", Form::LineBreak);

  const std::string key = waitKey(c);
  if (key == "1") {
    const Answer a = askOnNarrowScreen(c);
    if (a != Answer::Yes) return unconfirmed(a, Screen::QuitMenu);
    // A GameError from the save skips the return, so the error handler runs next and the game does
    // not go on to Goodbye with the dog unsaved.
    savePet(g);
    return Screen::Goodbye;
  }
  if (key == "2") {
    const Answer a = askOnNarrowScreen(c);
    return a == Answer::Yes ? Screen::Goodbye : unconfirmed(a, Screen::QuitMenu);
  }
  if (key == "3") {
    // This question appears below the menu, on the same 80-column screen, so the warning about
    // lost progress stays in view.
    c.printText("Are you sure (y/n)", Form::LineBreak);
    const Answer a = confirm(c);
    // Restart resets the game variables without saving.
    return a == Answer::Yes ? Screen::Restart : unconfirmed(a, Screen::QuitMenu);
  }
  if (key == "4") return Screen::MainLoop;
  return Screen::QuitMenu;
}

// Works like the quit menu, but only the choice that quits asks for confirmation; saving and
// carrying on, or loading, happens at once.
Screen saveMenu(Game& g) {
  Console& c = g.console;
  c.clearScreen();
  c.setTextScreen(80, 25);
  c.printText("(1)Save and return to game", Form::LineBreak);
  c.printText("(2)Save and quit", Form::LineBreak);
  c.printText("(3)Don't save(return to game)", Form::LineBreak);
  c.printText("(4)Load a game", Form::LineBreak);

  const std::string key = waitKey(c);
  if (key == "1") {
    savePet(g);
    // Reached only when savePet returned normally; a failed save throws past this message. The
    // pause leaves it readable before the main loop takes over.
    c.printText("SAVED!", Form::LineBreak);
    c.pause(1);
    return Screen::MainLoop;
  }
  if (key == "2") {
    const Answer a = askOnNarrowScreen(c);
    // Nothing has been written yet at this point, so "n" returns to play with the save file
    // untouched, and any other key shows this menu again.
    if (a != Answer::Yes) return unconfirmed(a, Screen::SaveMenu);
    savePet(g);
    return Screen::Goodbye;
  }
  if (key == "3") return Screen::MainLoop;
  // The running dog is not saved first: loading is the player's choice.
  if (key == "4") return Screen::LoadGame;
  return Screen::SaveMenu;
}

}  // namespace woof
