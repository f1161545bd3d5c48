#include "platform/common/picture.h"

#include <png.h>

#include <cstring>

#include "console/frame.h"

namespace woof {

bool writeConsolePng(const Console& console, const std::string& path) {
  RgbImage frame;
  composeFrame(console, frame);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&image, path.c_str(), 0, frame.rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace woof
