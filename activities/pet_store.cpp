// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen petStore(Game&) { throw GameError(err::kBadValue); }

}  // namespace woof
