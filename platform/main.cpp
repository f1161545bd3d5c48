// The command line: picks a front end and hands over to it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include <vector>

#include "core/version.h"
#include "platform/common/command_line.h"
#include "platform/common/dogs_folder.h"
#include "platform/common/process.h"
#include "platform/headless/run.h"
#include "platform/run_frontend.h"
#include "platform/common/tell.h"
#include "platform/common/usage.h"

namespace {

// What every build's help ends with: the key scripts and exit statuses are
// the same everywhere.
constexpr const char* kHeadlessUsage =
    "  --headless        run without a screen, on a virtual clock, from a key script\n"
    "  --keys SCRIPT     the keys to press: every character is one key; tokens:\n"
    "                    {enter} {esc} {bksp} {tab} {up} {down} {left} {right}\n"
    "                    {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12} {shift}\n"
    "                    {code N} (the key of character code N, 1-255: Ctrl+A is\n"
    "                    {code 1}) {ext N} (the extended key of scan code N)\n"
    "                    {{ (a \"{\"), {wait S} {polls N} {snap NAME}\n"
    "  --keys-file FILE  the key script from a file (line ends are ignored), or\n"
    "                    a recording (it starts {recording 1}): that plays in a\n"
    "                    new folder of its own, removed after (or in the --dogs\n"
    "                    folder, which must be new or empty) seeded with the dog\n"
    "                    files it carries, {file NAME MODE LENGTH DATA}\n"
    "  --out DIR         write screen.txt, state.json, sound.log, screen.png\n"
    "                    and the snaps to DIR (made if missing)\n"
    "  --record FILE     write every key the game takes, with its game time, and\n"
    "                    every dog file it opens, as it first found it, to FILE (a\n"
    "                    new file, readable by you only: it holds what you type,\n"
    "                    passwords and their hashes too) as a key script;\n"
    "                    --headless --keys-file FILE replays it to the same\n"
    "                    screens, state and sounds, and changes no dog\n"
    "\n"
    "exit status: 0 the game ended, 3 the script ran out first, 2 a bad option,\n"
    "script or recording file, 1 a file could not be read or written (such as a\n"
    "console font) or the run failed otherwise; the message says why\n";

// Returns the status for a bad option, so a caller can report and leave in one statement.
int bad(const std::string& message) {
  woof::tell(std::cerr) << message << "\n"
            << "Try 'woofingtale --help'.\n";
  return 2;
}

}  // namespace

// Settles the dogs' folder once for every front end, then hands over to the one asked for, or to
// the best available when none was named. The try block spans the whole body, so an exception from
// parsing, folder making or a front end reaches the handler at the end.
int main(int argc, char** argv) try {
  woof::prepareProcess();
  const woof::CommandLine line = woof::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // A bad command line is refused before its action is looked at, so even a request for help fails
  // with 2 if parsing reported an error.
  if (!line.error.empty()) return bad(line.error);
  // Help and version are answered before the dogs' folder is chosen, so asking for them makes no
  // folder.
  if (line.action == woof::CommandLine::Action::Help) {
    std::fputs(woof::kFrontUsage, stdout);
    std::fputs(kHeadlessUsage, stdout);
    return 0;
  }
  if (line.action == woof::CommandLine::Action::Version) {
    std::cout << woof::kProgramName << " " << woof::kVersion << "\n";
    return 0;
  }
  using Front = woof::CommandLine::Front;
  // Filled by position, so the order must follow the fields of HeadlessOptions: the output and
  // dogs' folders are both strings there, and swapping them would still compile.
  woof::HeadlessOptions options{line.keys, line.keys_file, line.out_dir, line.dogs_dir, line.record};
  // The desktop folder replaces any folder name already taken from the command line.
  if (line.dogs_xdg) {
    const auto folder = woof::desktopDogsFolder(std::getenv);
    if (!folder) return bad("--dogs-xdg needs HOME or XDG_DATA_HOME set to an absolute path");
    options.dogs_dir = *folder;
  }
  // Runs only when neither option gave a folder; it fills in the name itself, and false means
  // there is none to offer.
  if (options.dogs_dir.empty() && !woof::defaultDogsFolder(options.dogs_dir))
    return bad("no Saved Games folder: name one with --dogs DIR");
  // The name can still be empty here, which stands for the current folder; makeDogsFolder would
  // refuse an empty name.
  if (!options.dogs_dir.empty()) {
    if (const std::string why = woof::makeDogsFolder(options.dogs_dir); !why.empty())
      return bad(why);
  }
  // Only the headless run needs the key script and output folder, so it takes the full options;
  // the others get the smaller set below.
  if (line.front == Front::Headless) return woof::runHeadless(options, std::cerr);
  const woof::PlayOptions play{options.dogs_dir, options.record.value_or(""), line.notices};
  if (line.front == Front::Window) return woof::runInWindow(play);
  if (line.front == Front::Terminal) return woof::runInTerminal(play);
  if (line.front == Front::Plain) return woof::runPlain(play);
  // A negative status means no front end could start; zero or more is the exit status of a run and
  // is passed on, so 0 ends here and -1 goes on to the message.
  const int status = woof::runOnBestFrontend(play);
  if (status >= 0) return status;
  woof::tell(std::cerr) << "no display and no terminal to play in\n";
  // Here the usage explains a failure, so it goes to the error stream, unlike the help printed
  // above.
  std::fputs(woof::kFrontUsage, stderr);
  std::fputs(kHeadlessUsage, stderr);
  return 2;
} catch (const std::exception& e) {
  // Whatever a front end did not handle ends the run with its reason
  // rather than an abort.
  woof::tell(std::cerr) << e.what() << "\n";
  return 1;
}
