#include "platform/run_frontend.h"

#include <SDL.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_system.h"
#include "platform/common/frontend_closed.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/terminal/terminal_frontend.h"

namespace woof {

namespace {

int playInWindow(const std::string& dogs_dir) {
  PosixFileSystem dogs(dogs_dir.empty() ? "." : dogs_dir);
  std::unique_ptr<SdlFrontend> fe;
  try {
    fe = std::make_unique<SdlFrontend>();
  } catch (const std::runtime_error& e) {
    std::cerr << "woofingtale: " << e.what() << "\n";
    return 1;
  }
  Console console(*fe);
  Game game(console, dogs);
  try {
    runGame(game);
  } catch (const FrontendClosed&) {
    return 0;  // the window was closed: the end, as endProgram
  }
  fe->holdLastPicture();
  return 0;
}

}  // namespace

int runInWindow(const std::string& dogs_dir) {
  const int status = playInWindow(dogs_dir);
  SDL_Quit();  // also lets go of the desktop bus SDL talked to
  return status;
}

int runInTerminal(const std::string& dogs_dir) {
  int stop_signal = 0;
  {
    PosixFileSystem dogs(dogs_dir.empty() ? "." : dogs_dir);
    std::unique_ptr<TerminalFrontend> fe;
    try {
      fe = std::make_unique<TerminalFrontend>();
    } catch (const std::runtime_error& e) {
      std::cerr << "woofingtale: " << e.what() << "\n";
      return 1;
    }
    Console console(*fe);
    Game game(console, dogs);
    try {
      runGame(game);
    } catch (const FrontendClosed& closed) {
      stop_signal = closed.signalNumber();
    } catch (const std::exception& e) {
      fe->finish(console);
      std::cerr << "woofingtale: " << e.what() << "\n";
      return 1;
    }
    fe->finish(console);
  }
  if (stop_signal != 0) {
    // End as the signal asked, now that the terminal is back as it was.
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }
  return 0;
}

int runOnBestFrontend(const std::string& dogs_dir) {
  if (SdlFrontend::displayAvailable()) return runInWindow(dogs_dir);
  if (TerminalFrontend::terminalAvailable()) return runInTerminal(dogs_dir);
  return -1;
}

}  // namespace woof
