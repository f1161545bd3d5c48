#pragma once
// Runs the game in-process through the headless front end, from any screen
// and any prepared state, for the tests.
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/headless/headless.h"

namespace woof::test {

struct Harness {
  // Throws ScriptError for a bad script. Saves go to the current directory,
  // or to `files` when given.
  explicit Harness(std::string_view script);
  Harness(std::string_view script, FileSystem& files);

  // Runs from `first` until endProgram (returns 0) or until the script is
  // used up and the game is ready for a key (returns 3).
  int run(Screen first = Screen::Title);

  // The screen as screen.txt shows it (first line: mode and size).
  std::string screen() const;
  // Row `row` (1-based) of the text grid, trailing spaces removed.
  std::string row(int row) const;

  NativeFileSystem cwd_files;
  HeadlessFrontend frontend;
  Console console;
  Game game;
};

}  // namespace woof::test
