#pragma once
// Pictures of the console as PNG files.
#include <string>

#include "console/console.h"

namespace woof {

// Writes the composed frame of the console to `path`; false on failure.
bool writeConsolePng(const Console& console, const std::string& path);

}  // namespace woof
