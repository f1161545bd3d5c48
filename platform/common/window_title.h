#pragma once
// What the window's title bar and the page's tab say.
#include <string>

#include "core/version.h"

namespace woof {

// While the game runs, and once it has ended (its last picture kept).
inline std::string windowTitle(bool ended) {
  return std::string(kProgramName) + (ended ? " (the game has ended)" : "");
}

}  // namespace woof
