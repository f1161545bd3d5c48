#include "platform/terminal/terminal_notices.h"

#include <string_view>

namespace woof {

namespace {

std::string_view var(const GetEnv& env, const char* name) {
  const char* value = env(name);
  return value ? std::string_view(value) : std::string_view();
}

// Text an escape may carry: no C0 or C1 controls (which would end it or
// start another), and no ";" where it separates fields.
std::string clean(std::string_view text, bool no_semicolon) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7f) continue;
    // U+0080..U+009F in UTF-8.
    if (b == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      ++i;
      continue;
    }
    out += b == ';' && no_semicolon ? ',' : static_cast<char>(b);
  }
  return out;
}

}  // namespace

NoticeEscape terminalNoticeEscape(const GetEnv& env) {
  const std::string_view chosen = var(env, "WOOFINGTALE_NOTIFY");
  if (chosen == "osc777") return NoticeEscape::Osc777;
  if (chosen == "osc9") return NoticeEscape::Osc9;
  if (!chosen.empty()) return NoticeEscape::None;
  const std::string_view program = var(env, "TERM_PROGRAM");
  if (program == "WezTerm" || program == "ghostty") return NoticeEscape::Osc777;
  if (program == "iTerm.app") return NoticeEscape::Osc9;
  // (Inside tmux both are tmux's own: only the player's word counts there.)
  if (var(env, "TERM").starts_with("foot")) return NoticeEscape::Osc777;
  return NoticeEscape::None;
}

std::string noticeEscape(NoticeEscape how, const Notice& notice, bool in_tmux) {
  std::string escape;
  if (how == NoticeEscape::Osc777)
    escape = "\x1b]777;notify;" + clean(notice.summary, true) + ";" + clean(notice.body, false) + "\x1b\\";
  else if (how == NoticeEscape::Osc9)
    escape = "\x1b]9;" + clean(notice.summary + ": " + notice.body, false) + "\x1b\\";
  if (escape.empty() || !in_tmux) return escape;
  // tmux's passthrough: its own DCS, every Escape inside doubled.
  std::string wrapped = "\x1bPtmux;";
  for (char c : escape) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  return wrapped + "\x1b\\";
}

std::string TerminalNotices::look(const Console& console) {
  std::string out;
  for (const Notice& notice : watch_.look(console, focused_)) out += noticeEscape(how_, notice, tmux_);
  return out;
}

}  // namespace woof
