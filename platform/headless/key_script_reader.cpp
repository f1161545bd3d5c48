// Reading a key script: the pieces of its text (characters, tokens) found
// one item at a time as it plays; what they mean is the grammar's
// (key_script_grammar.h), which may follow which the rules' (key_script_rules.h).
#include <cstring>
#include <memory>

#include "platform/headless/key_script.h"
#include "platform/headless/key_script_grammar.h"
#include "platform/headless/key_script_rules.h"

namespace woof {

namespace {

// The script is read in pieces of this size.
constexpr std::size_t kPiece = 1 << 16;

}  // namespace

KeyScriptReader::KeyScriptReader(std::unique_ptr<ScriptSource> source)
    : source_(std::move(source)), rules_(std::make_unique<ScriptRules>()) {}
KeyScriptReader::KeyScriptReader(KeyScriptReader&&) noexcept = default;
KeyScriptReader& KeyScriptReader::operator=(KeyScriptReader&&) noexcept = default;
KeyScriptReader::~KeyScriptReader() = default;

KeyScriptReader::KeyScriptReader(std::string script)
    : KeyScriptReader(textScriptSource(std::move(script))) {}

bool KeyScriptReader::have(std::size_t n) {
  while (buf_.size() - at_ < n && !source_done_) {
    // What was read goes: the piece never holds much more than the longest
    // token and one read.
    buf_.erase(0, at_);
    at_ = 0;
    const std::size_t old = buf_.size();
    buf_.resize(old + kPiece);
    const std::size_t got = source_->read(buf_.data() + old, kPiece);
    buf_.resize(old + got);
    if (got == 0) source_done_ = true;
  }
  return buf_.size() - at_ >= n;
}

char32_t KeyScriptReader::nextChar() {
  const ScriptPlace here = place_.plus(1);
  have(4);
  char32_t c = 0;
  const std::size_t len = readChar(std::string_view(buf_).substr(at_), c);
  if (len == 0) throw ScriptError(here, "not valid UTF-8");
  at_ += len;
  place_ = here;
  if (c == '\n') {
    // The next character starts a line.
    ++place_.line;
    place_.column = 0;
  }
  return c;
}

bool KeyScriptReader::next(ScriptItem& out) {
  while (have(1)) {
    const char32_t c = nextChar();
    // Line ends only lay a script out (in a keys file); Enter is {enter}.
    if (c == '\n' || c == '\r') continue;
    const ScriptPlace place = place_;
    if (c != '{') {
      // The common case, filled in place: a script is mostly keys.
      const uint8_t code = toConsoleCode(c, place);
      out.kind = ScriptItem::Kind::Key;
      out.key = KeyEvent{};
      out.key.kind = KeyEvent::Kind::Char;
      out.key.code = code;
      out.wait_us = 0;
      out.polls = 0;
      out.version = 0;
      out.name.clear();
      out.file = RecordedFile{};
      out.position = place.position;
      rules_->admit(out, place);
      return true;
    }
    ScriptItem item;
    item.position = place.position;
    if (have(1) && peekByte() == '{') {
      nextChar();
      item.kind = ScriptItem::Kind::Key;
      item.key.code = '{';
    } else {
      // The whole token is in the piece: at most kMaxTokenChars characters,
      // each at most four bytes.
      const std::size_t most = (kMaxTokenChars - 1) * 4;
      have(most);
      const std::string_view rest = std::string_view(buf_).substr(at_, most);
      const auto too_long = [&](std::string_view found) {
        return ScriptError(place, "a token longer than " + std::to_string(kMaxTokenChars) + " characters: {" +
                                      cut(found));
      };
      const TokenEnd end = findTokenEnd(rest, most);
      if (end.kind == TokenEnd::TooLong) throw too_long(rest);
      if (end.kind == TokenEnd::Unclosed) throw ScriptError(place, "\"{\" without its \"}\"");
      const std::string body(rest.substr(0, end.at));
      const std::size_t chars = tokenChars(body, place);
      at_ += end.at + 1;
      place_ = place.plus(chars - 1);
      if (chars > kMaxTokenChars) throw too_long(body);
      item = parseToken(body, place);
    }
    rules_->admit(item, place);
    out = std::move(item);
    return true;
  }
  return false;
}

void KeyScriptReader::restart() {
  source_->rewind();
  buf_.clear();
  at_ = 0;
  source_done_ = false;
  place_ = {0, 1, 0};
  rules_ = std::make_unique<ScriptRules>();
}

const ScriptSummary& KeyScriptReader::check() {
  if (checked_) return summary_;
  ScriptItem item;
  while (next(item)) {
    if (item.kind == ScriptItem::Kind::Recording) summary_.recording_version = item.version;
    if (item.kind == ScriptItem::Kind::File) summary_.files.push_back(std::move(item.file));
  }
  restart();
  checked_ = true;
  return summary_;
}

std::vector<ScriptItem> parseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  KeyScriptReader reader{std::string(script)};
  ScriptItem item;
  while (reader.next(item)) items.push_back(std::move(item));
  return items;
}

}  // namespace woof
