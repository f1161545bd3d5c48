#pragma once
// The terminal's notices: where the terminal says it takes a notification
// escape, the dog's warnings, birthday and death raise one while the
// terminal is not focused (as its focus reports tell); other terminals get
// nothing but the bell of the beeps, as ever.
//
// A terminal says so by WOOFINGTALE_NOTIFY ("osc777", "osc9" or "none",
// which wins over the rest), else by being one known to take it: foot
// (TERM foot*), WezTerm and Ghostty (TERM_PROGRAM) take OSC 777, iTerm2
// (TERM_PROGRAM iTerm.app) OSC 9. Terminfo has no capability for it, and
// an unknown escape prints as garbage on some terminals (OSC 9 means other
// things on others), so nothing is guessed. Inside tmux (TMUX set) the
// escape is wrapped to pass through to the terminal around it, which tmux
// lets through where its allow-passthrough option is on.
#include <optional>
#include <string>

#include "console/frontend.h"
#include "platform/common/dogs_folder.h"
#include "platform/common/notices.h"

namespace woof {

enum class NoticeEscape { None, Osc777, Osc9 };

NoticeEscape terminalNoticeEscape(const GetEnv& env);

// The bytes that raise `notice`, control characters left out.
std::string noticeEscape(NoticeEscape how, const Notice& notice, bool in_tmux);

// Focus reports on and off (CSI ? 1004 h / l): the terminal then sends
// CSI I and CSI O as it gains and loses focus.
inline constexpr const char* kFocusReportsOn = "\x1b[?1004h";
inline constexpr const char* kFocusReportsOff = "\x1b[?1004l";

class TerminalNotices {
 public:
  TerminalNotices(NoticeEscape how, bool in_tmux) : how_(how), tmux_(in_tmux) {}
  void sound(const SoundEvent& event) { watch_.sound(event); }
  // The terminal gained (true) or lost focus. Until it says, it is looked at.
  void focus(bool in) { focused_ = in; }
  // The bytes to write for what is due now ("" mostly).
  std::string look(const Console& console);

 private:
  NoticeEscape how_;
  bool tmux_;
  bool focused_ = true;
  NoticeWatch watch_;
};

}  // namespace woof
