#pragma once
// Runs the game in a window or in the terminal, and chooses between them
// when the command line does not.
#include <string>

namespace woof {

// Each returns the program's exit status. The dogs are saved in `dogs_dir`,
// a folder that is there; "" is the current directory.
int runInWindow(const std::string& dogs_dir);
int runInTerminal(const std::string& dogs_dir);

// The window when a display is there, else the terminal when standard input
// and output are one; -1 when neither is.
int runOnBestFrontend(const std::string& dogs_dir);

}  // namespace woof
