#include "platform/run_frontend.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/tell.h"
#include "platform/common/window_settings.h"
#include "platform/session/play.h"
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
      tell(std::cerr) << "ignoring the window settings in " << *path_ << ": "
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
    if (!problem.empty()) tell(std::cerr) << "the window settings: " << problem << "\n";
  }

 private:
  std::optional<std::string> path_;
  WindowSettingsRead read_;
};

// The window: its last picture kept once the game is over, its size and
// place kept for the next run however the run ended.
class WindowStage : public Stage {
 public:
  WindowStage(Screenshots& screenshots, const PlayOptions& options) : fe_(remembered_.settings()) {
    fe_.setScreenshots(&screenshots);
    if (!options.notices) fe_.setNotices(false);
  }
  Frontend& frontend() override { return fe_; }
  void ended() override { fe_.holdLastPicture(); }
  void leave() override { remembered_.save(fe_); }

 private:
  const RememberedWindow remembered_;  // read before the window opens
  SdlFrontend fe_;
};

#ifndef WOOF_NO_TERMINAL
// The terminal, given back as it was before anything is told.
class TerminalStage : public Stage {
 public:
  TerminalStage(Screenshots& screenshots, const PlayOptions& options) {
    fe_.setScreenshots(&screenshots);
    if (!options.notices) fe_.setNotices(false);
  }
  Frontend& frontend() override { return fe_; }
  void giveBack(Console& console) override { fe_.finish(console); }
  std::vector<std::string> notes() override { return fe_.screenshotNotes(); }

 private:
  TerminalFrontend fe_;
};

// The line mode: closed without a signal when its keys ran out.
class PlainStage : public Stage {
 public:
  PlainStage(Screenshots& screenshots, const PlayOptions&) { fe_.setScreenshots(&screenshots); }
  Frontend& frontend() override { return fe_; }
  std::string closedNote() const override {
    return "the keys have run out: the game ends as quitting without saving does";
  }
  void giveBack(Console& console) override { fe_.finish(console); }

 private:
  PlainFrontend fe_;
};
#endif

template <typename S>
int playOn(const PlayOptions& options) {
  return playGame(options.dogs_dir, options.record,
                  [&options](Screenshots& screenshots) { return std::make_unique<S>(screenshots, options); },
                  std::cerr);
}

}  // namespace

int runInWindow(const PlayOptions& options) {
  const int status = playOn<WindowStage>(options);
  SDL_Quit();  // also lets go of the desktop bus SDL talked to
  return status;
}

#ifdef WOOF_NO_TERMINAL
int runInTerminal(const PlayOptions&) {
  tell(std::cerr) << "this build cannot play in a console; the window is the way to play "
               "here: start woofingtale without --terminal\n";
  return 2;
}

int runPlain(const PlayOptions&) {
  tell(std::cerr) << "this build cannot play in a console, so it has no line mode; the "
               "window is the way to play here: start woofingtale without --plain\n";
  return 2;
}

int runOnBestFrontend(const PlayOptions& options) { return runInWindow(options); }
#else
int runInTerminal(const PlayOptions& options) { return playOn<TerminalStage>(options); }

int runPlain(const PlayOptions& options) { return playOn<PlainStage>(options); }

int runOnBestFrontend(const PlayOptions& options) {
  // A true answer leaves SDL's video connected, and the window then opens on that same connection.
  if (SdlFrontend::displayAvailable()) return runInWindow(options);
  if (TerminalFrontend::terminalAvailable()) return runInTerminal(options);
  return -1;
}

#endif

}  // namespace woof
