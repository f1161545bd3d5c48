/*
 * Turns one piece of script text into a key or a script item, or throws a ScriptError that says
 * where and why. parseToken takes the inside of a {...} token, splits it at its first space into a
 * name and an argument, and hands the argument to the code for that name; a typed character goes
 * through readChar and toConsoleCode instead. The argument parsers get the place where the
 * argument starts, so that a fault can point there and not at the brace. Nothing is kept between
 * calls: whether an item may stand where it does is decided afterwards by ScriptRules.
 */
#include "platform/headless/key_script_grammar.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "console/codes.h"
#include "console/cp437.h"
#include "console/utf8.h"

namespace woof {

namespace {

// parseToken lower-cases a token's name before it looks here, so an entry with a capital would
// never match. It also tries its own words (code, wait, file and so on) first, so a key with one
// of those names could not be reached.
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
// The longest wait in microseconds divided by the cost of one poll, rounded down, so that counting
// polls can last no longer than a {wait}.
constexpr uint64_t kMaxPolls = kMaxWaitSeconds * 1000000 / kPollCostUs;
// The message in parseSnapName spells this number out and has to change with it.
constexpr std::size_t kMaxSnapName = 64;
// How much of a bad token a message quotes.
constexpr std::size_t kQuoteChars = 32;

// An empty string is no number. Callers rely on this check before they subtract '0' from each
// character.
bool allDigits(std::string_view d) {
  return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The cast matters: std::tolower is undefined for a negative char, which a byte of a non-ASCII
// character can be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::span<const NamedKey> namedKeys() { return kNamedKeys; }

std::string cut(std::string_view s) {
  std::size_t i = 0, chars = 0;
  while (i < s.size() && chars < kQuoteChars) {
    // Takes one byte and the continuation bytes (10xxxxxx) behind it as one character, which also
    // moves forward on malformed text.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  // 40 letters come back as the first 32 and "..."; exactly 32 come back unchanged.
  return i < s.size() ? std::string(s.substr(0, i)) + "..." : std::string(s);
}

std::string quoted(std::string_view s) { return "\"" + cut(s) + "\""; }

// Empty and malformed input both give 0 and leave `c` alone, so a caller that must tell them apart
// checks for the end first.
std::size_t readChar(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  const Utf8Step step = readUtf8(s);
  if (step.kind != Utf8Step::Char) return 0;
  c = step.c;
  return step.length;
}

uint8_t toConsoleCode(char32_t c, const ScriptPlace& place) {
  if (c == 0) throw ScriptError(place, "a NUL character is not a key");
  if (c < 0x80) return static_cast<uint8_t>(c);
  // ASCII stands for itself, so only the upper half is searched: U+00E9 (e acute) is found at 130.
  // A character that is not in that half is refused.
  for (int code = 128; code < 256; ++code)
    if (cp437ToUnicode(static_cast<uint8_t>(code)) == c) return static_cast<uint8_t>(code);
  throw ScriptError(place, "no key types this character");
}

// '%' is not among them, so parseFileName accepts a literal one only as %25.
bool plainNameByte(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/';
}

namespace {

// A wait, to the nearest microsecond. Checked by value, so leading zeros
// and long fractions are fine.
Micros parseWait(std::string_view arg, const ScriptPlace& place) {
  // Plain decimal only: digits, optionally a point and more digits.
  const auto point = arg.find('.');
  const auto whole = arg.substr(0, point);
  const auto frac = point == std::string_view::npos ? std::string_view{} : arg.substr(point + 1);
  // Without a point `whole` is the entire argument. "5." and ".5" are both refused, because
  // neither side of a point may be empty.
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(frac)))
    throw ScriptError(place, "bad number of seconds " + quoted(arg));
  const std::string too_long =
      "wait longer than " + std::to_string(kMaxWaitSeconds) + " seconds";
  Micros seconds = 0;
  for (char c : whole) {
    seconds = seconds * 10 + (c - '0');
    // Checked after every digit, so `seconds` never goes beyond 10,000,009 however long the
    // argument is, and leading zeros leave it at 0.
    if (seconds > kMaxWaitSeconds) throw ScriptError(place, too_long);
  }
  Micros us = seconds * 1000000;
  Micros unit = 100000;
  // "2.5" gives 2,000,000 + 5 * 100,000 = 2,500,000. The seventh digit alone decides the rounding
  // below; later ones have no effect.
  for (std::size_t i = 0; i < frac.size() && i < 6; ++i, unit /= 10) us += (frac[i] - '0') * unit;
  if (frac.size() > 6 && frac[6] >= '5') ++us;
  // The loop above lets exactly 1000000 seconds through, so a fraction on top of that, as in
  // "1000000.5", is caught only here.
  if (us > kMaxWaitSeconds * 1000000) throw ScriptError(place, too_long);
  return us;
}

// A whole number of at most `max` (leading zeros are fine), or nothing.
std::optional<uint64_t> parseCount(std::string_view arg, uint64_t max) {
  if (!allDigits(arg)) return std::nullopt;
  uint64_t value = 0;
  for (char c : arg) {
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests value * 10 + digit > max without computing it, so nothing overflows. With a max of 255
    // and a value of 25, the digit 5 passes (250 / 10 = 25) and 6 does not (249 / 10 = 24). `max`
    // must be at least 9, or the subtraction could wrap.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

uint64_t parsePolls(std::string_view arg, const ScriptPlace& place) {
  // Digits are checked first so that an empty result from parseCount can only mean the number is
  // too large.
  if (!allDigits(arg)) throw ScriptError(place, "bad number of polls " + quoted(arg));
  const auto value = parseCount(arg, kMaxPolls);
  if (!value)
    throw ScriptError(place, "more than " + std::to_string(kMaxPolls) +
                                 " polls (as long as the longest wait)");
  return *value;
}

std::string parseSnapName(std::string_view arg, const ScriptPlace& place) {
  const bool ok = !arg.empty() && arg.size() <= kMaxSnapName &&
      std::all_of(arg.begin(), arg.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      });
  if (!ok)
    throw ScriptError(place, "a snap name is 1 to 64 letters, digits, - and _");
  // The final files of a run carry these names.
  if (arg == "screen" || arg == "state")
    throw ScriptError(place, "the snap name \"" + std::string(arg) + "\" is reserved");
  return std::string(arg);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A recorded file's name: a path below the dogs' folder, every part a name
// (no "", "." or ".."), no control characters. The file system seam that
// seeds a replay's folder keeps it there too.
std::string parseFileName(std::string_view arg, const ScriptPlace& place) {
  // Escapes are decoded first and the checks below see the result, so "%2E%2E" is refused just as
  // ".." is, and "a%2Fb" is the path a/b.
  std::string name;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const auto c = static_cast<unsigned char>(arg[i]);
    // A '%' without two hex digits behind it falls through to the last branch and is refused.
    if (c == '%' && i + 2 < arg.size() && hexValue(arg[i + 1]) >= 0 && hexValue(arg[i + 2]) >= 0) {
      name += static_cast<char>(hexValue(arg[i + 1]) * 16 + hexValue(arg[i + 2]));
      i += 2;
    } else if (plainNameByte(c)) {
      name += static_cast<char>(c);
    } else {
      throw ScriptError(place, "the file name " + quoted(arg) +
                                   " holds a character other than letters, digits, . _ - / and %XX");
    }
  }
  bool ok = !name.empty() && name.size() <= 255;
  // Checks the name one part at a time. A slash at the start, at the end or next to another leaves
  // an empty part, which ends the loop with `ok` false.
  for (std::size_t start = 0; ok;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part =
        std::string_view(name).substr(start, slash == std::string::npos ? slash : slash - start);
    ok = !part.empty() && part != "." && part != ".." &&
         std::none_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (!ok)
    throw ScriptError(place, "the file name " + quoted(arg) + " names no file in the dogs' folder");
  return name;
}

// The arguments of {file NAME MODE LENGTH [DATA]}.
RecordedFile parseFile(std::string_view args, const ScriptPlace& place) {
  // The words are views into `args`, and runs of spaces between them count as one.
  std::vector<std::pair<std::string_view, std::size_t>> words;  // each with its offset
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(args.find(' ', i), args.size());
    words.emplace_back(args.substr(i, end - i), i);
    i = end;
  }
  if (words.size() < 3 || words.size() > 4)
    throw ScriptError(place, "{file} takes a name, a mode, a length and the data");
  auto at = [&](std::size_t k) { return place.plus(words[k].second); };
  RecordedFile file;
  file.name = parseFileName(words[0].first, at(0));
  const std::string_view mode = words[1].first;
  // The value is worked out even when the digits are not octal, but is used only after both checks
  // pass. "0644" gives 6 * 64 + 4 * 8 + 4 = 420; "1777" is octal but above 0777.
  const bool octal = mode.size() <= 4 &&
      std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '7'; });
  unsigned value = 0;
  for (char c : mode) value = value * 8 + static_cast<unsigned>(c - '0');
  if (!octal || value > 0777)
    throw ScriptError(at(1), "a file's mode is octal, 0 to 777, not " + quoted(mode));
  file.mode = value;
  // The limit keeps the length within a signed 64-bit number.
  const auto length = parseCount(words[2].first, static_cast<uint64_t>(INT64_MAX));
  if (!length) throw ScriptError(at(2), "bad file length " + quoted(words[2].first));
  file.length = *length;
  // A length of 10 calls for 10 bytes of data, 5000 for 1024. A length of 0 calls for none, and
  // the fourth word is then left out.
  const auto want = static_cast<std::size_t>(std::min<uint64_t>(file.length, kMaxRecordedFileBytes));
  if (words.size() == 4) {
    const std::string_view data = words[3].first;
    std::string bytes(kMaxRecordedFileBytes + 1, '\0');
    std::size_t got = 0;
    // With no end pointer given, libsodium fails unless it can use the whole word. The buffer has
    // room for one byte over the limit; data of that size decodes and is then refused by the
    // comparison with `want`.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), data.data(),
                          data.size(), nullptr, &got, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
      throw ScriptError(at(3), "the data of a {file} is no base64 of at most " +
                                   std::to_string(kMaxRecordedFileBytes) + " bytes");
    bytes.resize(got);
    file.data = std::move(bytes);
  }
  if (file.data.size() != want)
    throw ScriptError(place, "{file} " + quoted(file.name) + " holds " + std::to_string(file.data.size()) +
                                 " bytes of data, not the " + std::to_string(want) + " its length gives");
  return file;
}

}  // namespace

// `body` comes without its braces. Only the name is lower-cased; the argument keeps its case,
// which snap and file names need.
ScriptItem parseToken(std::string_view body, const ScriptPlace& place) {
  ScriptItem item;
  item.position = place.position;
  const auto space = body.find(' ');
  const std::string name = lower(body.substr(0, space));
  std::string_view arg;
  // Offsets count from the "{", hence the 1. In "wait 2.5" the argument is at index 5, so its
  // offset is 6: with the brace at character 10, a fault in it is reported at 16.
  std::size_t arg_offset = 1 + body.size();
  if (space != std::string_view::npos) {
    const auto start = body.find_first_not_of(' ', space);
    arg = start == std::string_view::npos ? std::string_view{} : body.substr(start);
    // Token bodies are ASCII here (names and arguments are checked), so
    // offsets are characters.
    arg_offset = 1 + (start == std::string_view::npos ? body.size() : start);
  }
  const ScriptPlace arg_place = place.plus(arg_offset);
  // A space alone counts, so "{enter }" is refused as having an argument, while "{wait }" is
  // refused for lacking one.
  const bool has_arg = space != std::string_view::npos;

  if (name == "code" || name == "ext") {
    // Any key by its number, for the keys no name or character types
    // (Ctrl+A is {code 1}, Shift+Tab {ext 15}); recordings use them.
    if (!has_arg || arg.empty())
      throw ScriptError(place, "{" + name + "} needs an argument");
    const bool digits = arg.size() <= 3 &&
        std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Stays -1 when the argument is not one to three digits, so the range check below refuses that
    // case too. Three digits cannot overflow an int.
    int value = -1;
    if (digits) std::from_chars(arg.data(), arg.data() + arg.size(), value);
    // Character code 0 is refused here as toConsoleCode refuses NUL; extended code 0 is accepted.
    const int low = name == "code" ? 1 : 0;
    if (value < low || value > 255)
      throw ScriptError(arg_place, "{" + name + "} takes a number from " + std::to_string(low) +
                                       " to 255, not " + quoted(arg));
    item.kind = ScriptItem::Kind::Key;
    item.key.kind = name == "code" ? KeyEvent::Kind::Char : KeyEvent::Kind::Extended;
    item.key.code = static_cast<uint8_t>(value);
    return item;
  }
  if (name == "wait" || name == "polls" || name == "snap" || name == "recording" || name == "file") {
    if (!has_arg || arg.empty())
      throw ScriptError(place, "{" + name + "} needs an argument");
    if (name == "wait") {
      item.kind = ScriptItem::Kind::Wait;
      item.wait_us = parseWait(arg, arg_place);
    } else if (name == "polls") {
      item.kind = ScriptItem::Kind::Polls;
      item.polls = parsePolls(arg, arg_place);
    } else if (name == "snap") {
      item.kind = ScriptItem::Kind::Snap;
      item.name = parseSnapName(arg, arg_place);
    } else if (name == "recording") {
      item.kind = ScriptItem::Kind::Recording;
      const auto version = parseCount(arg, 1000000);
      // Version 0 cannot be allowed: in ScriptSummary it means that the script is not a recording.
      if (!version || *version == 0)
        throw ScriptError(arg_place, "bad recording version " + quoted(arg));
      if (*version != kRecordingVersion)
        throw ScriptError(arg_place, "a recording of version " + std::to_string(*version) +
                                         "; this game replays version " +
                                         std::to_string(kRecordingVersion));
      item.version = static_cast<int>(*version);
    } else {
      item.kind = ScriptItem::Kind::File;
      item.file = parseFile(arg, arg_place);
    }
    return item;
  }
  for (const auto& key : kNamedKeys) {
    if (key.name != name) continue;
    if (has_arg) throw ScriptError(arg_place, "{" + name + "} takes no argument");
    item.kind = ScriptItem::Kind::Key;
    item.key.kind = key.kind;
    item.key.code = key.code;
    return item;
  }
  // Quotes the body as it was written, shortened by cut, not the lower-cased name.
  throw ScriptError(place, "unknown token {" + cut(body) + "}");
}

}  // namespace woof
