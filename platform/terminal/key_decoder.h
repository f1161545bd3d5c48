#pragma once
// Turns the bytes a terminal sends for key presses into the console's key
// events: UTF-8 characters (as code page 437), control keys, and the escape
// sequences of cursor and function keys (xterm, VT220, rxvt and Linux
// console forms) as extended keys with PC scan codes. And the terminal's
// replies to the questions the game asks it, which arrive among the keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"

namespace woof {

// The cell shape from the terminal's replies to "CSI 16 t" (cell size) and
// "CSI c" (device attributes, which every terminal answers and so ends the
// wait). Bytes that are not part of a reply (keys typed meanwhile) go to
// `rest`.
struct TermReplies {
  int cell_width = 0;  // pixels; 0 when the terminal did not say
  int cell_height = 0;
  bool attributes_seen = false;
  std::string rest;
};
void parseTermReplies(const std::string& bytes, TermReplies& out);

class KeyDecoder {
 public:
  // An Escape with nothing after it for this long is the Escape key itself.
  static constexpr double kEscapeWaitUs = 40000;

  // Decodes bytes that arrived at game time `now_us`, appending keys.
  void feed(std::string_view bytes, Micros now_us, std::vector<KeyEvent>& out);
  // Nothing more arrived by `now_us`: a lone Escape that waited long enough
  // becomes the Escape key; a cut-off character is dropped.
  void idle(Micros now_us, std::vector<KeyEvent>& out);
  // When idle() could next produce a key; kForever when nothing waits.
  Micros deadlineUs() const;
  // How many times Ctrl+F12, the screenshot key, came since the last call.
  // It is no key of the game's.
  int takeScreenshotKeys() {
    const int n = screenshot_keys_;
    screenshot_keys_ = 0;
    return n;
  }
  // How many times Ctrl+F11, the mute key, came since the last call; no
  // key of the game's either.
  int takeMuteKeys() {
    const int n = mute_keys_;
    mute_keys_ = 0;
    return n;
  }
  // The terminal's last focus report since the last call (CSI I: it
  // gained focus, CSI O: it lost it); none when none came.
  std::optional<bool> takeFocus() {
    const std::optional<bool> f = focus_;
    focus_.reset();
    return f;
  }

 private:
  void decode(Micros now_us, std::vector<KeyEvent>& out);
  // Tries to take one key from the front of pending_; false when more bytes
  // are needed.
  bool takeOne(Micros now_us, std::vector<KeyEvent>& out);

  std::string pending_;
  int screenshot_keys_ = 0;
  int mute_keys_ = 0;
  std::optional<bool> focus_;
  Micros pending_since_ = 0;
};

}  // namespace woof
