/*
 * Encodes pixels as PNG through libpng's simplified API. Each public writer ends in encode, which
 * fills in the image header and hands it to a callback that picks the destination: a path, an open
 * stream or memory. The console's writers first compose a frame, and the monitor's also passes it
 * through monitorPicture.
 */
#include "platform/common/picture.h"

#include <png.h>

#include <cstring>

#include "console/frame.h"

namespace woof {

namespace {

// One picture, to a file or an open stream, through the same encoder.
template <typename Write>
bool encode(int width, int height, int channels, const uint8_t* pixels, Write write) {
  png_image image;
  // libpng needs the structure zeroed, with its version set, before any call on it.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // Every count but 4 is read as three bytes a pixel.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const bool ok = write(&image, pixels) != 0;
  png_image_free(&image);
  return ok;
}

RgbImage frameOf(const Console& console, bool cursor_lit) {
  RgbImage frame;
  composeFrame(console, frame, cursor_lit);
  return frame;
}

}  // namespace

bool writePng(int width, int height, int channels, const uint8_t* pixels, const std::string& path) {
  return encode(width, height, channels, pixels, [&](png_image* image, const uint8_t* data) {
    return png_image_write_to_file(image, path.c_str(), 0, data, 0, nullptr);
  });
}

bool writePng(int width, int height, int channels, const uint8_t* pixels, std::FILE* file) {
  return encode(width, height, channels, pixels, [&](png_image* image, const uint8_t* data) {
    // The flush brings out errors still hidden in stdio's buffer, such as a full disk, so that
    // they count as failure.
    return png_image_write_to_stdio(image, file, 0, data, 0, nullptr) != 0 && std::fflush(file) == 0;
  });
}

std::vector<uint8_t> pngBytes(int width, int height, int channels, const uint8_t* pixels) {
  std::vector<uint8_t> bytes;
  const bool ok = encode(width, height, channels, pixels, [&](png_image* image, const uint8_t* data) {
    png_alloc_size_t size = 0;  // asked for first, then written
    // With no buffer this call only works out the size; a 0 here makes encode report failure.
    if (!png_image_write_to_memory(image, nullptr, &size, 0, data, 0, nullptr)) return 0;
    bytes.resize(size);
    return png_image_write_to_memory(image, bytes.data(), &size, 0, data, 0, nullptr);
  });
  // A failed second write leaves the buffer at its full size, so it must be emptied.
  if (!ok) bytes.clear();
  return bytes;
}

bool writePng(const RgbImage& image, const std::string& path) {
  return writePng(image.width, image.height, 3, image.rgb.data(), path);
}

bool writeConsolePng(const Console& console, const std::string& path, bool cursor_lit) {
  return writePng(frameOf(console, cursor_lit), path);
}

bool writeConsolePng(const Console& console, std::FILE* file, bool cursor_lit) {
  const RgbImage frame = frameOf(console, cursor_lit);
  return writePng(frame.width, frame.height, 3, frame.rgb.data(), file);
}

bool writeMonitorPng(const Console& console, std::FILE* file, bool cursor_lit) {
  const RgbImage shown = monitorPicture(frameOf(console, cursor_lit));
  return writePng(shown.width, shown.height, 3, shown.rgb.data(), file);
}

}  // namespace woof
