#include "platform/headless/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "console/codes.h"
#include "console/cp437.h"

namespace woof {

namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent::Kind kind;
  uint8_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", KeyEvent::Kind::Char, key::kEnter},
    {"esc", KeyEvent::Kind::Char, key::kEsc},
    {"bksp", KeyEvent::Kind::Char, key::kBackspace},
    {"tab", KeyEvent::Kind::Char, key::kTab},
    {"up", KeyEvent::Kind::Extended, scan::kUp},
    {"down", KeyEvent::Kind::Extended, scan::kDown},
    {"left", KeyEvent::Kind::Extended, scan::kLeft},
    {"right", KeyEvent::Kind::Extended, scan::kRight},
    {"home", KeyEvent::Kind::Extended, scan::kHome},
    {"end", KeyEvent::Kind::Extended, scan::kEnd},
    {"pgup", KeyEvent::Kind::Extended, scan::kPageUp},
    {"pgdn", KeyEvent::Kind::Extended, scan::kPageDown},
    {"ins", KeyEvent::Kind::Extended, scan::kInsert},
    {"del", KeyEvent::Kind::Extended, scan::kDelete},
    {"f1", KeyEvent::Kind::Extended, scan::kF1},
    {"f2", KeyEvent::Kind::Extended, scan::kF2},
    {"f3", KeyEvent::Kind::Extended, scan::kF3},
    {"f4", KeyEvent::Kind::Extended, scan::kF4},
    {"f5", KeyEvent::Kind::Extended, scan::kF5},
    {"f6", KeyEvent::Kind::Extended, scan::kF6},
    {"f7", KeyEvent::Kind::Extended, scan::kF7},
    {"f8", KeyEvent::Kind::Extended, scan::kF8},
    {"f9", KeyEvent::Kind::Extended, scan::kF9},
    {"f10", KeyEvent::Kind::Extended, scan::kF10},
    {"f11", KeyEvent::Kind::Extended, scan::kF11},
    {"f12", KeyEvent::Kind::Extended, scan::kF12},
    {"shift", KeyEvent::Kind::Modifier, scan::kLeftShift},
};

// Long enough for any run anyone would script, short enough that the clock
// and the poll counter cannot overflow.
constexpr Micros kMaxWaitSeconds = 1000000;
constexpr uint64_t kMaxPolls = kMaxWaitSeconds * 1000000 / kPollCostUs;
constexpr std::size_t kMaxSnapName = 64;

bool allDigits(std::string_view d) {
  return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isTiming(const ScriptItem& item) {
  return item.kind == ScriptItem::Kind::Wait || item.kind == ScriptItem::Kind::Polls;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Walks the script one character (UTF-8 sequence) at a time, counting
// positions in characters so that messages match what the writer sees.
class Reader {
 public:
  Reader(std::string_view s, std::size_t offset, std::size_t position)
      : s_(s), i_(offset), pos_(position) {}
  bool done() const { return i_ >= s_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t offset() const { return i_; }
  char peek() const { return s_[i_]; }

  // Reads one character as a code point; invalid UTF-8 gives a ScriptError.
  char32_t next() {
    const auto b = static_cast<unsigned char>(s_[i_]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i_ + len > s_.size()) throw ScriptError(pos_ + 1, "not valid UTF-8");
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(s_[i_ + k]);
      if ((cont >> 6) != 0x2) throw ScriptError(pos_ + 1, "not valid UTF-8");
      c = (c << 6) | (cont & 0x3F);
    }
    i_ += len;
    ++pos_;
    return c;
  }

 private:
  std::string_view s_;
  std::size_t i_;
  std::size_t pos_;  // characters read so far
};

// The console character a typed Unicode character stands for.
uint8_t toConsoleCode(char32_t c, std::size_t position) {
  if (c == 0) throw ScriptError(position, "a NUL character is not a key");
  if (c < 0x80) return static_cast<uint8_t>(c);
  for (int code = 128; code < 256; ++code)
    if (cp437ToUnicode(static_cast<uint8_t>(code)) == c) return static_cast<uint8_t>(code);
  throw ScriptError(position, "no key types this character");
}

// A wait, to the nearest microsecond. Checked by value, so leading zeros
// and long fractions are fine.
Micros parseWait(std::string_view arg, std::size_t position) {
  // Plain decimal only: digits, optionally a point and more digits.
  const auto point = arg.find('.');
  const auto whole = arg.substr(0, point);
  const auto frac = point == std::string_view::npos ? std::string_view{} : arg.substr(point + 1);
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(frac)))
    throw ScriptError(position, "bad number of seconds \"" + std::string(arg) + "\"");
  const std::string too_long =
      "wait longer than " + std::to_string(kMaxWaitSeconds) + " seconds";
  Micros seconds = 0;
  for (char c : whole) {
    seconds = seconds * 10 + (c - '0');
    if (seconds > kMaxWaitSeconds) throw ScriptError(position, too_long);
  }
  Micros us = seconds * 1000000;
  Micros place = 100000;
  for (std::size_t i = 0; i < frac.size() && i < 6; ++i, place /= 10) us += (frac[i] - '0') * place;
  if (frac.size() > 6 && frac[6] >= '5') ++us;
  if (us > kMaxWaitSeconds * 1000000) throw ScriptError(position, too_long);
  return us;
}

uint64_t parsePolls(std::string_view arg, std::size_t position) {
  if (!allDigits(arg)) throw ScriptError(position, "bad number of polls \"" + std::string(arg) + "\"");
  uint64_t value = 0;
  for (char c : arg) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > kMaxPolls)
      throw ScriptError(position, "more than " + std::to_string(kMaxPolls) +
                                      " polls (as long as the longest wait)");
  }
  return value;
}

std::string parseSnapName(std::string_view arg, std::size_t position) {
  const bool ok = !arg.empty() && arg.size() <= kMaxSnapName &&
      std::all_of(arg.begin(), arg.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      });
  if (!ok)
    throw ScriptError(position, "a snap name is 1 to 64 letters, digits, - and _");
  // The final files of a run carry these names.
  if (arg == "screen" || arg == "state")
    throw ScriptError(position, "the snap name \"" + std::string(arg) + "\" is reserved");
  return std::string(arg);
}

// Parses the inside of a {...} token whose "{" is at `position`. A fault in
// an argument is placed at the argument.
ScriptItem parseToken(std::string_view body, std::size_t position) {
  ScriptItem item;
  item.position = position;
  const auto space = body.find(' ');
  const std::string name = lower(body.substr(0, space));
  std::string_view arg;
  std::size_t arg_position = position + 1 + body.size();
  if (space != std::string_view::npos) {
    const auto start = body.find_first_not_of(' ', space);
    arg = start == std::string_view::npos ? std::string_view{} : body.substr(start);
    // Token bodies are ASCII here (names and arguments are checked), so
    // offsets are characters.
    arg_position = position + 1 + (start == std::string_view::npos ? body.size() : start);
  }
  const bool has_arg = space != std::string_view::npos;

  if (name == "code" || name == "ext") {
    // Any key by its number, for the keys no name or character types
    // (Ctrl+A is {code 1}, Shift+Tab {ext 15}); recordings use them.
    if (!has_arg || arg.empty())
      throw ScriptError(position, "{" + name + "} needs an argument");
    const bool digits = arg.size() <= 3 &&
        std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
    int value = -1;
    if (digits) std::from_chars(arg.data(), arg.data() + arg.size(), value);
    const int low = name == "code" ? 1 : 0;
    if (value < low || value > 255)
      throw ScriptError(arg_position, "{" + name + "} takes a number from " + std::to_string(low) +
                                          " to 255, not \"" + std::string(arg) + "\"");
    item.kind = ScriptItem::Kind::Key;
    item.key.kind = name == "code" ? KeyEvent::Kind::Char : KeyEvent::Kind::Extended;
    item.key.code = static_cast<uint8_t>(value);
    return item;
  }
  if (name == "wait" || name == "polls" || name == "snap") {
    if (!has_arg || arg.empty())
      throw ScriptError(position, "{" + name + "} needs an argument");
    if (name == "wait") {
      item.kind = ScriptItem::Kind::Wait;
      item.wait_us = parseWait(arg, arg_position);
    } else if (name == "polls") {
      item.kind = ScriptItem::Kind::Polls;
      item.polls = parsePolls(arg, arg_position);
    } else {
      item.kind = ScriptItem::Kind::Snap;
      item.name = parseSnapName(arg, arg_position);
    }
    return item;
  }
  for (const auto& key : kNamedKeys) {
    if (key.name != name) continue;
    if (has_arg) throw ScriptError(arg_position, "{" + name + "} takes no argument");
    item.kind = ScriptItem::Kind::Key;
    item.key.kind = key.kind;
    item.key.code = key.code;
    return item;
  }
  throw ScriptError(position, "unknown token {" + std::string(body) + "}");
}

}  // namespace

std::string keyScriptToken(const KeyEvent& key) {
  if (key.kind == KeyEvent::Kind::Modifier) return "{shift}";
  for (const auto& named : kNamedKeys)
    if (named.kind == key.kind && named.code == key.code) return "{" + std::string(named.name) + "}";
  if (key.kind == KeyEvent::Kind::Extended) return "{ext " + std::to_string(key.code) + "}";
  if (key.code == '{') return "{{";
  if (key.code >= key::kFirstPrintable && key.code < key::kDelete)
    return std::string(1, static_cast<char>(key.code));
  if (key.code >= 128) {
    // The character, where typing it gives this code back.
    const char32_t c = cp437ToUnicode(key.code);
    int first = 128;
    while (first < key.code && cp437ToUnicode(static_cast<uint8_t>(first)) != c) ++first;
    if (c >= 0x80 && first == key.code) {
      std::string utf8;
      appendUtf8(utf8, c);
      return utf8;
    }
  }
  return "{code " + std::to_string(key.code) + "}";
}

KeyScriptReader::KeyScriptReader(std::string script) : text_(std::move(script)) {}

bool KeyScriptReader::next(ScriptItem& out) {
  const std::string_view script = text_;
  Reader r(script, offset_, position_);
  // Saves where the reader got to, also when a fault leaves this call.
  struct Save {
    KeyScriptReader& self;
    Reader& r;
    ~Save() {
      self.offset_ = r.offset();
      self.position_ = r.position();
    }
  } save{*this, r};
  while (!r.done()) {
    const char32_t c = r.next();
    const std::size_t position = r.position();
    // Line ends only lay a script out (in a keys file); Enter is {enter}.
    if (c == '\n' || c == '\r') continue;
    ScriptItem item;
    item.position = position;
    if (c != '{') {
      item.kind = ScriptItem::Kind::Key;
      item.key.kind = KeyEvent::Kind::Char;
      item.key.code = toConsoleCode(c, position);
    } else if (!r.done() && r.peek() == '{') {
      r.next();
      item.kind = ScriptItem::Kind::Key;
      item.key.code = '{';
    } else {
      const std::size_t start = r.offset();
      const std::size_t close = script.find('}', start);
      const std::size_t line_end = script.find_first_of("\r\n{", start);
      if (close == std::string_view::npos || line_end < close)
        throw ScriptError(position, "\"{\" without its \"}\"");
      item = parseToken(script.substr(start, close - start), position);
      if (item.kind == ScriptItem::Kind::Snap && !snap_names_.insert(item.name).second)
        throw ScriptError(position, "a second snap named \"" + item.name + "\"");
      if (isTiming(item) && last_timing_)
        throw ScriptError(position, "two timings in a row; put a key or a snap between them");
      while (r.offset() <= close) r.next();
    }
    last_timing_ = isTiming(item);
    out = std::move(item);
    return true;
  }
  return false;
}

void KeyScriptReader::check() {
  ScriptItem item;
  while (next(item)) {
  }
  offset_ = 0;
  position_ = 0;
  last_timing_ = false;
  snap_names_.clear();
}

std::vector<ScriptItem> parseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  KeyScriptReader reader{std::string(script)};
  ScriptItem item;
  while (reader.next(item)) items.push_back(std::move(item));
  return items;
}

}  // namespace woof
