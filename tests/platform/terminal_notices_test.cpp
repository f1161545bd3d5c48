/*
 * Checks the two steps of a notice sent through the terminal: choosing an escape from environment
 * variables, then building its bytes. Each test walks a table with EXPECT_EQ, so a failing row
 * does not stop the later ones.
 */
#include "platform/terminal/terminal_notices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace woof {
namespace {

TEST(TerminalNotices, OnlyATerminalThatSaysSoGetsAnEscape) {
  const struct {
    std::map<std::string, std::string> env;
    NoticeEscape how;
  } cases[] = {
      {{}, NoticeEscape::None},
      {{{"TERM", "xterm-256color"}}, NoticeEscape::None},
      {{{"TERM", "foot"}}, NoticeEscape::Osc777},
      {{{"TERM", "foot-extra"}}, NoticeEscape::Osc777},
      {{{"TERM_PROGRAM", "WezTerm"}}, NoticeEscape::Osc777},
      {{{"TERM_PROGRAM", "ghostty"}}, NoticeEscape::Osc777},
      {{{"TERM_PROGRAM", "iTerm.app"}}, NoticeEscape::Osc9},
      {{{"TERM_PROGRAM", "tmux"}, {"TERM", "tmux-256color"}}, NoticeEscape::None},
      {{{"WOOFINGTALE_NOTIFY", "osc777"}, {"TERM", "xterm"}}, NoticeEscape::Osc777},
      {{{"WOOFINGTALE_NOTIFY", "osc9"}}, NoticeEscape::Osc9},
      // The player's word wins, also against a terminal known to take one.
      {{{"WOOFINGTALE_NOTIFY", "none"}, {"TERM", "foot"}}, NoticeEscape::None},
      {{{"WOOFINGTALE_NOTIFY", "OSC777"}}, NoticeEscape::None},
  };
  for (const auto& c : cases) {
    // Like getenv, gives null for an unset name. The pointer is into the row's own map, so it
    // stays valid for the whole call.
    const auto env = [&c](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(terminalNoticeEscape(env), c.how) << testing::PrintToString(c.env);
  }
}

TEST(TerminalNotices, TheEscapeCarriesNoControls) {
  const Notice rex{NoticeKind::Hunger, "Rex is hungry", "Hunger: 74%"};
  // The title's semicolon must become a comma, as it would otherwise end the title field; the body
  // comes last and keeps its own. ESC, BEL and the two-byte U+009B go, while the é stays. The
  // literal is split because \x9b would otherwise take the c as another hex digit.
  const Notice odd{NoticeKind::Death, "R;x\x1b]0;x\x07", "a;b\xc2\x9b" "c\xc3\xa9"};
  const struct {
    NoticeEscape how;
    Notice notice;
    // When true, the sequence is wrapped in tmux's passthrough, with each inner ESC doubled.
    bool tmux;
    std::string bytes;
  } cases[] = {
      {NoticeEscape::None, rex, false, ""},
      {NoticeEscape::None, rex, true, ""},
      {NoticeEscape::Osc777, rex, false, "\x1b]777;notify;Rex is hungry;Hunger: 74%\x1b\\"},
      {NoticeEscape::Osc9, rex, false, "\x1b]9;Rex is hungry: Hunger: 74%\x1b\\"},
      {NoticeEscape::Osc777, rex, true,
       "\x1bPtmux;\x1b\x1b]777;notify;Rex is hungry;Hunger: 74%\x1b\x1b\\\x1b\\"},
      {NoticeEscape::Osc777, odd, false, "\x1b]777;notify;R,x]0,x;a;bc\xc3\xa9\x1b\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(noticeEscape(c.how, c.notice, c.tmux), c.bytes) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace woof
