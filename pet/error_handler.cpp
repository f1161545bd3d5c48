#include "core/screens.h"
#include "pet/error_messages.h"
#include "pet/savefile.h"

namespace woof {

// A failure of the save below is not caught here: the dispatcher brings it
// back to this handler with its own number.
Screen errorHandler(Game& g, int16_t number) {
  Console& c = g.console;
  c.setTextScreen(80, 25);
  c.setColour(Colour::Red);
  // Kept as written (typo included): docs/behaviour.md.
  c.printText("An error has occured:", Form::LineBreak);
  c.printText("Error Number:", Form::Semicolon);
  c.printNumber(number, Form::LineBreak);
  g.errnum = number;
  if (g.errnum == err::kBirthday) {
    // Kept as written (typo included): docs/behaviour.md.
    c.printText("Luckly it was non-fatal so:", Form::LineBreak);
    c.printText("So your dog will be saved, and you will be sent back to the main menu.",
                Form::LineBreak);
    savePet(g);
    c.printText("Saved!", Form::LineBreak);
    c.pause(1);
    return Screen::Restart;
  }
  c.printText(errorMessage(g.errnum), Form::LineBreak);
  return Screen::End;
}

}  // namespace woof
