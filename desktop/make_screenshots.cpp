// Build-time tool: the store's screenshots, drawn by the game itself. The
// game runs headless from a key script to the title and to a new dog's
// screen; each picture is saved as a 4:3 monitor shows it, twice as large
// (1440x1080 for the title's text screen, 1280x960 for the dog's screen).
//
//   woof_make_screenshots OUT_DIR
// writes OUT_DIR/title.png and OUT_DIR/dog.png.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "console/frame.h"
#include "platform/common/picture.h"
#include "platform/headless/run.h"

namespace {

bool readRgb(const std::string& path, woof::RgbImage& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Every pixel twice across and down.
woof::RgbImage doubled(const woof::RgbImage& in) {
  woof::RgbImage out;
  out.width = in.width * 2;
  out.height = in.height * 2;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      std::memcpy(&out.rgb[(static_cast<std::size_t>(y) * out.width + x) * 3],
                  &in.rgb[(static_cast<std::size_t>(y / 2) * in.width + x / 2) * 3], 3);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: woof_make_screenshots OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path work = out / "game";
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
  std::filesystem::create_directories(work, ec);
  // The title once its box has turned red and the menu shows; then a
  // brown Labrador with light blue eyes called Biscuit, as the README's.
  woof::HeadlessOptions options;
  options.keys = "{wait 10}{snap title}n252Biscuit{enter}fn{enter}y{snap dog}";
  options.out_dir = (work / "snaps").string();
  options.dogs_dir = work.string();
  const int status = woof::runHeadless(options, std::cerr);
  if (status != 0 && status != 3) return 1;
  for (const char* name : {"title", "dog"}) {
    woof::RgbImage raw;
    const std::string from = (work / "snaps" / (std::string(name) + ".png")).string();
    const std::string to = (out / (std::string(name) + ".png")).string();
    if (!readRgb(from, raw) || !woof::writePng(doubled(woof::monitorPicture(raw)), to)) {
      std::fprintf(stderr, "woof_make_screenshots: cannot make %s from %s\n", to.c_str(), from.c_str());
      return 1;
    }
  }
  std::filesystem::remove_all(work, ec);
  return 0;
}
