#pragma once
// Where the dogs are saved: the current directory, a folder the player
// names, or the desktop's data folder.
#include <functional>
#include <optional>
#include <string>

namespace woof {

// Reads one environment variable: nullptr when it is not set.
using GetEnv = std::function<const char*(const char*)>;

// A base directory as desktops name them: $var when it holds an absolute
// path, else $HOME/`under_home` (a relative or empty value is ignored, as
// desktops do). nullopt when HOME is not an absolute path either.
std::optional<std::string> xdgBaseDir(const GetEnv& env, const char* var, const char* under_home);

// The dogs' folder of a game started from the desktop's menu:
// $XDG_DATA_HOME/woofingtale, by default ~/.local/share/woofingtale.
std::optional<std::string> desktopDogsFolder(const GetEnv& env);

// Makes `dir` and each missing folder above it with mode 0700 (only the
// player may read the dogs and their password hashes); folders that are
// there already are left as they are. Returns "" when `dir` is a folder
// afterwards, else a sentence saying why not.
std::string makeDogsFolder(const std::string& dir);

}  // namespace woof
