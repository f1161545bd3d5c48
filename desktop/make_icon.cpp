// Build-time tool: writes the game's icon, drawn by the game's own portrait
// code, at the sizes asked for.
//
//   woof_make_icon [--maskable] SIZE FILE.png [[--maskable] SIZE FILE.png ...]
//   woof_make_icon --ico FILE.ico SIZE [SIZE ...]
// --maskable draws the next one as a maskable icon (opaque, on black);
// --ico writes one Windows icon file holding the icon at every SIZE.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/looks.h"
#include "desktop/icon.h"

namespace {

// The side SIZE names, up to `most`; 0 when it is no such number.
long sideOf(const char* text, long most) {
  char* end = nullptr;
  const long size = std::strtol(text, &end, 10);
  if (*end != '\0' || size < 1 || size > most) {
    std::fprintf(stderr, "woof_make_icon: bad size \"%s\"\n", text);
    return 0;
  }
  return size;
}

void makeFolderFor(const char* path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: woof_make_icon [--maskable] SIZE FILE.png [...]\n"
      "       woof_make_icon --ico FILE.ico SIZE [SIZE ...]\n";
  if (argc < 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  // The brown dog with light blue eyes that the README shows.
  const int16_t hair = woof::kCoats[4].code();
  const int16_t eyes = woof::kEyes[1].code();
  if (std::string(argv[1]) == "--ico") {
    if (argc < 4) {
      std::fputs(usage, stderr);
      return 2;
    }
    std::vector<woof::RgbaImage> images;
    for (int i = 3; i < argc; ++i) {
      const long size = sideOf(argv[i], 256);  // an icon file's sides go to 256
      if (size == 0) return 2;
      images.push_back(woof::drawIcon(int(size), hair, eyes));
    }
    const std::vector<uint8_t> ico = woof::icoBytes(images);
    makeFolderFor(argv[2]);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(ico.data()), std::streamsize(ico.size()));
    if (ico.empty() || !out.flush()) {
      std::fprintf(stderr, "woof_make_icon: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  for (int i = 1; i < argc; i += 2) {
    const bool maskable = std::string(argv[i]) == "--maskable";
    if (maskable) ++i;
    if (i + 1 >= argc) {
      std::fputs(usage, stderr);
      return 2;
    }
    const long size = sideOf(argv[i], 4096);
    if (size == 0) return 2;
    makeFolderFor(argv[i + 1]);
    const woof::RgbaImage icon = maskable ? woof::drawMaskableIcon(int(size), hair, eyes, 0)
                                          : woof::drawIcon(int(size), hair, eyes);
    if (!woof::writeRgbaPng(icon, argv[i + 1])) {
      std::fprintf(stderr, "woof_make_icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
