#pragma once
// A whole headless run, as the command line asks for it.
#include <optional>
#include <ostream>
#include <string>

namespace woof {

struct HeadlessOptions {
  std::optional<std::string> keys;       // the key script itself
  std::optional<std::string> keys_file;  // or a file holding it
  std::string out_dir;                   // empty: write nothing
  // A folder that is there; empty: the current one. A recording replays
  // in it only when it is empty, else in a new folder of its own, each
  // seeded with the recording's files.
  std::string dogs_dir;
  std::optional<std::string> record;     // write the keys taken here, as a key script
};

// Runs the game from its title to the end or until the script is used up.
// Returns the exit status: 0 the game ended, 3 the script ran out first,
// 2 a bad script, output directory or recording file (the fault goes to
// `err`), 1 a file
// that could not be read or written during the run (a console font, an
// output file) or any other failure of the run, told to `err`.
int runHeadless(const HeadlessOptions& options, std::ostream& err);

}  // namespace woof
