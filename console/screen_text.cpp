// Not built yet.
#include "console/screen_text.h"

namespace woof {

std::string screenText(const Console&) { return {}; }
std::string screenRow(const Console&, int) { return {}; }

}  // namespace woof
