// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen errorHandler(Game& g, int16_t number) {
  Console& c = g.console;
  c.setTextScreen(80, 25);
  c.setColour(4);
  c.printText("An error has occured:", Form::LineBreak);
  c.printText("Error Number:", Form::Semicolon);
  c.printNumber(number, Form::LineBreak);
  g.errnum = number;
  c.printText("Sorry, an unexcepted fatal error has occured, goodbye.", Form::LineBreak);
  return Screen::End;
}

}  // namespace woof
