#pragma once
// The screen as text: a first line with the mode and size ("text 80x25",
// "graphics 40x25"), then one UTF-8 line per row, trailing spaces removed.
#include <string>

#include "console/console.h"

namespace woof {

std::string screenText(const Console& console);
// One row (1-based) of the text grid, trailing spaces removed.
std::string screenRow(const Console& console, int row);

}  // namespace woof
