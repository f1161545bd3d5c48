#pragma once
// Runs the game in a window or in the terminal, and chooses between them
// when the command line does not.
#include <string>

namespace woof {

struct PlayOptions {
  // The dogs are saved in this folder, which is there; "" is the current
  // directory.
  std::string dogs_dir;
  // A new file that gets every key taken, as a key script; "": no recording.
  std::string record;
  // Notices while the player looks elsewhere (off: --no-notify).
  bool notices = true;
};

// Each returns the program's exit status.
int runInWindow(const PlayOptions& options);
int runInTerminal(const PlayOptions& options);
// The line mode (--plain): plain lines on standard output, keys from
// standard input, a terminal or a pipe.
int runPlain(const PlayOptions& options);

// The window when a display is there, else the terminal when standard input
// and output are one; -1 when neither is.
int runOnBestFrontend(const PlayOptions& options);

}  // namespace woof
