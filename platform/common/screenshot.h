#pragma once
// Screenshots: the console's picture, at the 4:3 it is seen at, as a PNG named with the date and time,
// in the desktop's pictures folder, else the dogs' folder. The window and
// the terminal take them on a key no screen uses and no key script can
// press (Ctrl+F12; Print Screen too in the window), so the game never sees it.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"

namespace woof {

// The desktop's pictures folder as `xdg-user-dir PICTURES` names it; nullopt
// when the tool is missing or fails, or names no folder but home.
std::optional<std::string> desktopPicturesFolder();

class Screenshots {
 public:
  using FolderSource = std::function<std::optional<std::string>()>;

  // `dogs_dir` ("" the current directory) takes the pictures when the
  // desktop has no pictures folder; `pictures` finds that folder.
  explicit Screenshots(std::string dogs_dir, FolderSource pictures = desktopPicturesFolder)
      : dogs_dir_(std::move(dogs_dir)), pictures_(std::move(pictures)) {}

  struct Shot {
    std::string path;     // the file written; "" when none was
    std::string message;  // for the player: where it went, or why not
  };
  // Writes the picture of `console` as it is now and as the monitor shows
  // it (4:3, monitorPicture; the cursor drawn when `cursor_lit`), taken at
  // `now` (local time names it). Never replaces a file: a second one in the
  // same second gets "-2", and so on.
  Shot take(const Console& console, std::time_t now, bool cursor_lit = false);

  // "woofingtale-2026-12-21-015307.png" for `n` 1, "...-015307-2.png" for 2.
  static std::string fileName(const std::tm& local, int n);

 private:
  std::string dogs_dir_;
  FolderSource pictures_;
};

}  // namespace woof
