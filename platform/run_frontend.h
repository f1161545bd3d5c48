#pragma once
// Runs the game in a window or in the terminal, and chooses between them
// when the command line does not.
#include <string>

namespace woof {

// Each returns the program's exit status. `record` names a new file that
// gets every key taken, as a key script ("": no recording).
int runInWindow(const std::string& record);
int runInTerminal(const std::string& record);

// The window when a display is there, else the terminal when standard input
// and output are one; -1 when neither is.
int runOnBestFrontend(const std::string& record);

}  // namespace woof
