#include "platform/run_frontend.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/screens.h"
#include "platform/common/frontend_closed.h"
#include "platform/common/window_settings.h"
#include "platform/session/session.h"
#include "platform/sdl/sdl_frontend.h"
#ifndef WOOF_NO_TERMINAL
#include "platform/terminal/plain_frontend.h"
#include "platform/terminal/terminal_frontend.h"
#endif

namespace woof {

namespace {

// The window's size, place and full screen from one run to the next.
class RememberedWindow {
 public:
  RememberedWindow() {
    path_ = windowSettingsPath([](const char* name) { return std::getenv(name); });
    if (!path_) return;
    read_ = loadWindowSettings(*path_);
    if (!read_.problem.empty())
      std::cerr << "woofingtale: ignoring the window settings in " << *path_ << ": "
                << read_.problem << "; the window will not remember its size and place until "
                << "the file is mended or removed\n";
  }
  const WindowSettings* settings() const {
    return read_.settings ? &*read_.settings : nullptr;
  }
  // Keeps the window as it is now for the next run.
  void save(SdlFrontend& fe) const {
    if (!path_ || read_.keep_file) return;
    const WindowSettings now = fe.windowSettings();
    if (read_.settings && *read_.settings == now) return;
    const std::string problem = saveWindowSettings(*path_, now);
    if (!problem.empty()) std::cerr << "woofingtale: the window settings: " << problem << "\n";
  }

 private:
  std::optional<std::string> path_;
  WindowSettingsRead read_;
};

// The file and the reason behind an error number the handler showed.
void tellFileProblems(const Game& game) {
  for (const std::string& problem : game.file_problems) std::cerr << "woofingtale: " << problem << "\n";
}

int playInWindow(const PlayOptions& options) {
  Session session(options.dogs_dir);
  if (!session.record(options.record, std::cerr)) return 2;
  const RememberedWindow remembered;
  std::unique_ptr<SdlFrontend> fe;
  try {
    fe = std::make_unique<SdlFrontend>(remembered.settings());
  } catch (const std::runtime_error& e) {
    std::cerr << "woofingtale: " << e.what() << "\n";
    return 1;
  }
  fe->setScreenshots(&session.screenshots());
  if (!options.notices) fe->setNotices(false);
  Game& game = session.start(*fe);
  try {
    runGame(game);
  } catch (const FrontendClosed&) {
    // The window was closed: the end, as endProgram.
    session.finishRecording();
    remembered.save(*fe);
    return session.report(0, std::cerr);
  }
  session.finishRecording();
  tellFileProblems(game);
  fe->holdLastPicture();
  remembered.save(*fe);
  return session.report(0, std::cerr);
}

}  // namespace

int runInWindow(const PlayOptions& options) {
  const int status = playInWindow(options);
  SDL_Quit();  // also lets go of the desktop bus SDL talked to
  return status;
}

#ifdef WOOF_NO_TERMINAL
int runInTerminal(const PlayOptions&) {
  std::cerr << "woofingtale: this build cannot play in a console; the window is the way to play "
               "here: start woofingtale without --terminal\n";
  return 2;
}

int runPlain(const PlayOptions&) {
  std::cerr << "woofingtale: this build cannot play in a console, so it has no line mode; the "
               "window is the way to play here: start woofingtale without --plain\n";
  return 2;
}

int runOnBestFrontend(const PlayOptions& options) { return runInWindow(options); }
#else
int runInTerminal(const PlayOptions& options) {
  int stop_signal = 0;
  int status = 0;
  {
    Session session(options.dogs_dir);
    if (!session.record(options.record, std::cerr)) return 2;
    std::unique_ptr<TerminalFrontend> fe;
    try {
      fe = std::make_unique<TerminalFrontend>();
    } catch (const std::runtime_error& e) {
      std::cerr << "woofingtale: " << e.what() << "\n";
      return 1;
    }
    fe->setScreenshots(&session.screenshots());
    if (!options.notices) fe->setNotices(false);
    Game& game = session.start(*fe);
    // Once the terminal is back: the screenshots' notes stay readable.
    auto give_back = [&] {
      session.finishRecording();
      fe->finish(session.console());
      for (const std::string& note : fe->screenshotNotes()) std::cerr << "woofingtale: " << note << "\n";
      tellFileProblems(game);
    };
    try {
      runGame(game);
    } catch (const FrontendClosed& closed) {
      stop_signal = closed.signalNumber();
    } catch (const std::exception& e) {
      give_back();
      std::cerr << "woofingtale: " << e.what() << "\n";
      return session.report(1, std::cerr);
    }
    give_back();
    status = session.report(0, std::cerr);
  }
  if (stop_signal != 0) {
    // End as the signal asked, now that the terminal is back as it was.
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }
  return status;
}

int runPlain(const PlayOptions& options) {
  int stop_signal = 0;
  int status = 0;
  {
    Session session(options.dogs_dir);
    if (!session.record(options.record, std::cerr)) return 2;
    PlainFrontend fe;
    fe.setScreenshots(&session.screenshots());
    Game& game = session.start(fe);
    bool keys_ran_out = false;
    try {
      runGame(game);
    } catch (const FrontendClosed& closed) {
      stop_signal = closed.signalNumber();
      keys_ran_out = stop_signal == 0;
    } catch (const std::exception& e) {
      session.finishRecording();
      fe.finish(session.console());
      std::cerr << "woofingtale: " << e.what() << "\n";
      return session.report(1, std::cerr);
    }
    session.finishRecording();
    fe.finish(session.console());
    if (keys_ran_out)
      std::cerr << "woofingtale: the keys have run out: the game ends as quitting without saving "
                   "does\n";
    status = session.report(0, std::cerr);
  }
  if (stop_signal != 0) {
    // End as the signal asked, now that the terminal is back as it was.
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }
  return status;
}

int runOnBestFrontend(const PlayOptions& options) {
  if (SdlFrontend::displayAvailable()) return runInWindow(options);
  if (TerminalFrontend::terminalAvailable()) return runInTerminal(options);
  return -1;
}

#endif

}  // namespace woof
