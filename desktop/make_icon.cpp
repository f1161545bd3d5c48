// Build-time tool: writes the game's icon, drawn by the game's own portrait
// code, at the sizes asked for.
//
//   woof_make_icon [--maskable] SIZE FILE.png [[--maskable] SIZE FILE.png ...]
// --maskable draws the next one as a maskable icon (opaque, on black).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/looks.h"
#include "desktop/icon.h"

int main(int argc, char** argv) {
  const char* usage = "usage: woof_make_icon [--maskable] SIZE FILE.png [...]\n";
  if (argc < 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  // The brown dog with light blue eyes that the README shows.
  const int16_t hair = woof::kCoats[4].code();
  const int16_t eyes = woof::kEyes[1].code();
  for (int i = 1; i < argc; i += 2) {
    const bool maskable = std::string(argv[i]) == "--maskable";
    if (maskable) ++i;
    if (i + 1 >= argc) {
      std::fputs(usage, stderr);
      return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > 4096) {
      std::fprintf(stderr, "woof_make_icon: bad size \"%s\"\n", argv[i]);
      return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[i + 1]).parent_path(), ec);
    const woof::RgbaImage icon = maskable ? woof::drawMaskableIcon(int(size), hair, eyes, 0)
                                          : woof::drawIcon(int(size), hair, eyes);
    if (!woof::writeRgbaPng(icon, argv[i + 1])) {
      std::fprintf(stderr, "woof_make_icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
