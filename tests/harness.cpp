/*
 * Wires a scripted front end, console and game together and turns the script's end into return
 * code 3.
 */
#include "tests/harness.h"

#include "console/screen_text.h"
#include "core/state_json.h"

namespace woof::test {

Harness::Harness(std::string_view script) : Harness(script, cwd_files) {}

Harness::Harness(std::string_view script, FileSystem& files)
    : frontend(script), console(frontend), game(console, files) {
  frontend.attach(console);
  // The callback holds this, so the harness must stay at one address while the front end can call
  // it.
  frontend.setStateSource([this] { return stateJson(game); });
}

int Harness::run(Screen first) {
  try {
    runGame(game, first);
    return 0;
  } catch (const ScriptEnded&) {
    return 3;
  }
}

std::string Harness::screen() const { return screenText(console); }
std::string Harness::row(int r) const { return screenRow(console, r); }

}  // namespace woof::test
