// Build-time tool: writes the game's icon, drawn by the game's own portrait
// code, at the sizes asked for.
//
//   woof_make_icon SIZE FILE.png [SIZE FILE.png ...]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/looks.h"
#include "desktop/icon.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fputs("usage: woof_make_icon SIZE FILE.png [SIZE FILE.png ...]\n", stderr);
    return 2;
  }
  // The brown dog with light blue eyes that the README shows.
  const int16_t hair = woof::kCoats[4].code();
  const int16_t eyes = woof::kEyes[1].code();
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > 4096) {
      std::fprintf(stderr, "woof_make_icon: bad size \"%s\"\n", argv[i]);
      return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[i + 1]).parent_path(), ec);
    if (!woof::writeRgbaPng(woof::drawIcon(int(size), hair, eyes), argv[i + 1])) {
      std::fprintf(stderr, "woof_make_icon: cannot write %s\n", argv[i + 1]);
      return 1;
    }
  }
  return 0;
}
