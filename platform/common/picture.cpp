/*
 * Composes the console's frame in memory and encodes it as an RGB PNG with libpng's simplified
 * API. The public functions get their pixels from frameOf, and writeImage prepares the image
 * header and runs the write it is handed. Only the monitor version reshapes the frame first.
 */
#include "platform/common/picture.h"

#include <png.h>

#include <cstring>

#include "console/frame.h"

namespace woof {

namespace {

// One picture, to a file or an open stream, through the same encoder.
template <typename Write>
bool writeImage(const RgbImage& frame, Write write) {
  // libpng needs the structure zeroed and its version set before any call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  const bool ok = write(&image, frame.rgb.data()) != 0;
  // Releases what libpng may still hold after a failed write.
  png_image_free(&image);
  return ok;
}

RgbImage frameOf(const Console& console, bool cursor_lit) {
  RgbImage frame;
  composeFrame(console, frame, cursor_lit);
  return frame;
}

bool writeToStream(const RgbImage& frame, std::FILE* file) {
  return writeImage(frame, [&](png_image* image, const uint8_t* rgb) {
    // Flushing here turns an error on still buffered bytes, such as a full disk, into false. Row
    // stride 0 means rows packed without padding.
    return png_image_write_to_stdio(image, file, 0, rgb, 0, nullptr) != 0 && std::fflush(file) == 0;
  });
}

}  // namespace

bool writeConsolePng(const Console& console, const std::string& path, bool cursor_lit) {
  return writeImage(frameOf(console, cursor_lit), [&](png_image* image, const uint8_t* rgb) {
    return png_image_write_to_file(image, path.c_str(), 0, rgb, 0, nullptr);
  });
}

bool writeConsolePng(const Console& console, std::FILE* file, bool cursor_lit) {
  return writeToStream(frameOf(console, cursor_lit), file);
}

bool writeMonitorPng(const Console& console, std::FILE* file, bool cursor_lit) {
  return writeToStream(monitorPicture(frameOf(console, cursor_lit)), file);
}

}  // namespace woof
