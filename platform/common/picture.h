#pragma once
// Pictures of the console as PNG files.
#include <cstdio>
#include <string>

#include "console/console.h"

namespace woof {

// Writes the composed frame of the console (line input's cursor drawn when
// `cursor_lit`) to `path`; false on failure.
bool writeConsolePng(const Console& console, const std::string& path, bool cursor_lit = false);
// The same PNG to a file that is open for writing (left open).
bool writeConsolePng(const Console& console, std::FILE* file, bool cursor_lit = false);
// The picture as the monitor shows it (monitorPicture), for screenshots.
bool writeMonitorPng(const Console& console, std::FILE* file, bool cursor_lit = false);

}  // namespace woof
