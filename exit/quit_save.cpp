// Not built yet: ends the run through the error path rather than pretend.
#include "core/screens.h"

namespace woof {

Screen quitMenu(Game&) { throw GameError(err::kBadValue); }
Screen saveMenu(Game&) { throw GameError(err::kBadValue); }

}  // namespace woof
