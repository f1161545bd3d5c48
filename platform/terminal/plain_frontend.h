#pragma once
// The line mode: the game as plain lines of text, for screen readers,
// braille displays and logs. No cursor addressing, no pictures, no colours:
// each new screen's text once (after an empty line), then only the lines
// that change; a question as a line with what is typed after it. Keys come
// from standard input as in the terminal front end, from a terminal or a
// pipe; music plays when there is a sound device.
#include <memory>
#include <string>
#include <vector>

#include "console/text_view.h"
#include "platform/audio/audio_out.h"
#include "platform/common/screenshot.h"
#include "platform/common/waiting_frontend.h"
#include "platform/terminal/key_decoder.h"

namespace woof {

// The lines of one look as the line mode says them: the dog's sentence
// (`words`, the picture's description, which the text view puts first)
// after the "Picture:" line that introduces it, and on other screens only
// when it is not the one said last (`said`, kept from look to look): a
// screen that comes back with the same dog does not say it again.
std::vector<std::string> placeDogSentence(std::vector<std::string> lines, const std::string& words,
                                          std::string& said);

class PlainFrontend : public WaitingFrontend {
 public:
  // Takes standard input (a terminal: keys one by one, not echoed) and
  // standard output.
  PlainFrontend();
  // Gives a terminal back as it was.
  ~PlainFrontend() override;
  PlainFrontend(const PlainFrontend&) = delete;
  PlainFrontend& operator=(const PlainFrontend&) = delete;

  void sound(const SoundEvent& event) override;
  void present(const Console& console) override;

  // Prints what the console shows and was not said yet, and gives the
  // terminal back.
  void finish(const Console& console);

  // Where Ctrl+F12 puts its pictures; none: the key does nothing.
  void setScreenshots(Screenshots* screenshots) { screenshots_ = screenshots; }

 protected:
  void takeEvents() override;
  void waitEvents(Micros timeout_us) override;
  void throwIfClosed() override;
  void readyForKey() override;
  void flushFrame() override;
  Micros beforeSleep(Micros now) override;

 private:
  // Reads what standard input holds; false when it held nothing.
  bool readInput();
  void say(const TextUpdate& update);
  void write(const std::string& text);
  // Ends a line left open by a question before anything else is said.
  void closeLine();

  KeyDecoder decoder_;
  std::vector<KeyEvent> decoded_;
  const Console* console_ = nullptr;
  TextView view_;
  std::unique_ptr<AudioOut> audio_;
  Screenshots* screenshots_ = nullptr;
  bool input_is_terminal_ = false;
  // A terminal shows the typing as it goes; a pipe or a file gets each
  // answer whole when Enter ends it.
  bool echo_ = false;
  bool line_open_ = false;
  bool said_anything_ = false;
  std::string dog_sentence_;  // the dog's sentence last said
  // Standard input has ended: once the game has taken every key, it ends.
  bool input_ended_ = false;
  bool restore_terminal_ = false;
};

}  // namespace woof
