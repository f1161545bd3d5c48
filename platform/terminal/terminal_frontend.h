#pragma once
// The terminal: text screens as real characters in the 16 colours, the
// graphics screen as a 4:3 picture in block symbols with its text as
// characters, keys from
// the terminal's own sequences, the bell for beeps and music through the
// sound device when there is one. The terminal is given back as it was on
// every way out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/frontend.h"
#include "platform/audio/audio_out.h"
#include "platform/common/screenshot.h"
#include "platform/common/waiting_frontend.h"
#include "platform/terminal/terminal_notices.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/term_picture.h"

namespace woof {

class TerminalFrontend : public WaitingFrontend {
 public:
  // stdin and stdout are both terminals.
  static bool terminalAvailable();

  // Takes over the terminal; throws std::runtime_error when it cannot.
  TerminalFrontend();
  // Gives the terminal back (as finish() does, without the text).
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  void sound(const SoundEvent& event) override;
  void present(const Console& console) override;

  // Gives the terminal back as it was and prints the text of the console's
  // last screen on it, so what the game showed last stays readable.
  void finish(const Console& console);

  // Where Ctrl+F12 puts its pictures (the window's PNG of the moment);
  // none: the key does nothing.
  void setScreenshots(Screenshots* screenshots) { screenshots_ = screenshots; }
  // Where each screenshot went, or why none was taken, for after the end.
  const std::vector<std::string>& screenshotNotes() const { return screenshot_notes_; }
  // How long a terminal with a title line tells where a screenshot went.
  static constexpr Micros kTitleNoteUs = 4000000;

  // Off: no notices when the terminal is not focused (--no-notify). On by
  // default where the terminal says it takes them (terminal_notices.h).
  void setNotices(bool on);

  // For measurements: pictures shown so far and the real time of the last.
  uint64_t framesShown() const { return redraw_.framesShown(); }
  Micros lastFrameUs() const { return redraw_.lastShownUs(); }

 protected:
  // What the terminal waits on: its input, and signals.
  void takeEvents() override { readInput(); }
  void waitEvents(Micros timeout_us) override;
  void throwIfClosed() override;
  void flushFrame() override;
  Micros beforeSleep(Micros now) override;

 private:
  // Takes what the terminal sent; resizes; throws FrontendClosed on a stop
  // signal. False when nothing at all came.
  bool readInput();
  // The cell's shape from the kernel's window size in pixels, where the
  // terminal gave it; false when not.
  bool readCellShapeFromKernel();
  // Otherwise from the terminal's own answer, waiting at most kReplyWaitUs.
  void probeCellShape();
  TermView view() const;
  // While the screen does not fit, shows why and holds the game clock.
  void holdWhileTooSmall();
  bool fits() const;
  void redraw();
  void drawTooSmall();
  short pairFor(uint8_t fg, uint8_t bg);
  void screenshot();
  // Ctrl+F11: the bell and the music off or on again.
  void toggleMute();
  // Shows `text` in the terminal's title line, where it has one.
  void setTitle(const std::string& text);
  void setupColours();

  static constexpr Micros kReplyWaitUs = 200000;

  KeyDecoder decoder_;
  std::vector<KeyEvent> decoded_;
  const Console* console_ = nullptr;
  TermPicture picture_;
  TermView view_;     // the cell shape and colours; the size is read when used
  int text_top_ = 0;  // the first row shown of a text screen taller than the terminal
  bool cursor_hidden_ = true;
  // Colours: none (NO_COLOR or a monochrome terminal), 8 with bold for the
  // bright ones, 16, or the 256-colour palette with the exact console colours.
  int colour_depth_ = 0;
  std::vector<short> pairs_;  // by fg * 16 + bg; 0: not made yet
  std::unique_ptr<AudioOut> audio_;
  std::unique_ptr<TerminalNotices> notices_;
  Screenshots* screenshots_ = nullptr;
  bool muted_ = false;
  std::vector<std::string> screenshot_notes_;
  Micros title_note_until_real_us_ = -1;  // < 0: no note in the title
  bool started_ = false;
  void* screen_ = nullptr;  // the curses SCREEN
};

}  // namespace woof
