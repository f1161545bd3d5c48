#pragma once
// What the command line asks for, read without acting on it: the program's
// main (platform/main.cpp) carries it out.
#include <optional>
#include <string>
#include <vector>

namespace woof {

struct CommandLine {
  enum class Action { Play, Help, Version };
  enum class Front { Best, Window, Terminal, Plain, Headless };

  Action action = Action::Play;
  Front front = Front::Best;  // Best: the window when there is a display, else the terminal
  std::string dogs_dir;       // named with --dogs; "" none
  bool dogs_xdg = false;      // --dogs-xdg: the desktop's data folder
  std::optional<std::string> keys;       // --keys
  std::optional<std::string> keys_file;  // --keys-file
  std::string out_dir;                   // --out
  std::optional<std::string> record;     // --record
  bool notices = true;                   // off: --no-notify
  // What is wrong with the line ("" when nothing is), said as one sentence;
  // the rest is then meaningless.
  std::string error;
};

// `args` without the program's own name. An option's value follows it or
// comes after "=" (--dogs=DIR); --help and --version end the reading.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace woof
