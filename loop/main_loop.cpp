// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen mainLoop(Game&) { throw GameError(err::kBadValue); }
Screen dayTick(Game&) { throw GameError(err::kBadValue); }

}  // namespace woof
