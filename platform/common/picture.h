#pragma once
// Pictures of the console as PNG files.
#include <cstdio>
#include <string>

#include "console/console.h"

namespace woof {

// Writes the composed frame of the console to `path`; false on failure.
bool writeConsolePng(const Console& console, const std::string& path);
// The same PNG to a file that is open for writing (left open).
bool writeConsolePng(const Console& console, std::FILE* file);

}  // namespace woof
