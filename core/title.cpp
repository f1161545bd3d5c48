// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen titleScreen(Game&) { throw GameError(err::kBadValue); }
Screen goodbye(Game&) { return Screen::End; }
Screen restartProgram(Game& g) {
  g.resetVariables();
  return Screen::Title;
}

}  // namespace woof
