#pragma once
// Runs the game in a window or in the terminal, and chooses between them
// when the command line does not.
namespace woof {

// Each returns the program's exit status.
int runInWindow();
int runInTerminal();

// The window when a display is there, else the terminal when standard input
// and output are one; -1 when neither is.
int runOnBestFrontend();

}  // namespace woof
