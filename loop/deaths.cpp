// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen birthday(Game&) { throw GameError(err::kBadValue); }
Screen gameOver(Game&) { return Screen::End; }

}  // namespace woof
