#pragma once
// Pictures as PNG files: the one encoder, and the console's pictures.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"

namespace woof {

struct RgbImage;

// Writes `width` x `height` pixels of `channels` bytes each (3: RGB, 4:
// RGBA), rows from the top, as a PNG to `path`, or to a file that is open
// for writing (flushed and left open); false on failure.
bool writePng(int width, int height, int channels, const uint8_t* pixels, const std::string& path);
bool writePng(int width, int height, int channels, const uint8_t* pixels, std::FILE* file);
bool writePng(const RgbImage& image, const std::string& path);
// The same PNG as bytes; empty on failure.
std::vector<uint8_t> pngBytes(int width, int height, int channels, const uint8_t* pixels);

// Writes the composed frame of the console (line input's cursor drawn when
// `cursor_lit`) to `path`; false on failure.
bool writeConsolePng(const Console& console, const std::string& path, bool cursor_lit = false);
// The same PNG to a file that is open for writing (left open).
bool writeConsolePng(const Console& console, std::FILE* file, bool cursor_lit = false);
// The picture as the monitor shows it (monitorPicture), for screenshots.
bool writeMonitorPng(const Console& console, std::FILE* file, bool cursor_lit = false);

}  // namespace woof
