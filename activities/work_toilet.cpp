// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen work(Game&) { throw GameError(err::kBadValue); }
Screen toilet(Game&) { throw GameError(err::kBadValue); }

}  // namespace woof
