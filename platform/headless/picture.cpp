// Not built yet.
#include "platform/headless/picture.h"

namespace woof {

bool writeConsolePng(const Console&, const std::string&) { return false; }

}  // namespace woof
