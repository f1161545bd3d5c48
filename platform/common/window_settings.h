#pragma once
// What the window remembers from one run to the next: its size, its place,
// whether it was full screen and whether its sound was off, and whether
// it may raise notices, in a small text file of its own under the
// desktop's configuration folder. A file this version cannot read (broken,
// another program's, a newer version's) is ignored and left as it is.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/common/dogs_folder.h"

namespace woof {

struct WindowSettings {
  int width = 0;   // the window's size when not full screen
  int height = 0;
  bool has_position = false;
  int x = 0;       // its place on the desktop
  int y = 0;
  bool fullscreen = false;
  bool muted = false;  // the sound off (Ctrl+F11)
  // No notices while the window is not looked at ("notices off", a line the
  // player writes; the game keeps it).
  bool notices_off = false;
  bool operator==(const WindowSettings&) const = default;
};

// The limits a file's values must keep.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 240;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowPlace = 65536;
// A settings file is a few lines; anything larger is not one.
inline constexpr std::size_t kMaxWindowSettingsBytes = 4096;

// The file: $XDG_CONFIG_HOME/woofingtale/window, by default
// ~/.config/woofingtale/window; nullopt when neither variable gives an
// absolute folder. `env` reads one environment variable (nullptr: unset).
std::optional<std::string> windowSettingsPath(const GetEnv& env);

// The file's text. Comment lines start with "#".
std::string formatWindowSettings(const WindowSettings& settings);

struct WindowSettingsRead {
  std::optional<WindowSettings> settings;
  // Why the file was ignored ("" when it was read, or when there is none).
  std::string problem;
  // The file is there and not ours to rewrite (any problem but a missing file).
  bool keep_file = false;
};

WindowSettingsRead parseWindowSettings(std::string_view text);
// The result for a file that is there but ignored, for `problem`.
WindowSettingsRead ignoredWindowSettings(std::string problem);

// Reads the file at `path`; a missing file is no problem, just no settings.
WindowSettingsRead loadWindowSettings(const std::string& path);

// Writes the file whole or not at all (a new file renamed into place), making
// its folder if needed. Returns "" or the reason it could not.
std::string saveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace woof
