#include "platform/headless/key_script.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "console/codes.h"
#include "console/cp437.h"
#include "console/utf8.h"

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
// Each name is kept to find a second snap of the same name.
constexpr std::size_t kMaxSnaps = 100000;
// How much of a bad token a message quotes.
constexpr std::size_t kQuoteChars = 32;
// The script is read in pieces of this size.
constexpr std::size_t kPiece = 1 << 16;
// The most of a script kept in a temporary file, from a pipe or a device.
constexpr uint64_t kMaxSpooledBytes = uint64_t{256} << 20;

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

// At most kQuoteChars characters of `s`, cut between characters, with "..."
// where it was cut: a message stays short whatever the script holds.
std::string cut(std::string_view s) {
  std::size_t i = 0, chars = 0;
  while (i < s.size() && chars < kQuoteChars) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return i < s.size() ? std::string(s.substr(0, i)) + "..." : std::string(s);
}

std::string quoted(std::string_view s) { return "\"" + cut(s) + "\""; }

// The character at the start of `s` and its length in bytes; 0 when `s`
// does not start with a well-formed one: a script refuses what could be
// read as another character (an overlong "/", a surrogate).
std::size_t readChar(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  const Utf8Step step = readUtf8(s);
  if (step.kind != Utf8Step::Char) return 0;
  c = step.c;
  return step.length;
}

// The console character a typed Unicode character stands for.
uint8_t toConsoleCode(char32_t c, const ScriptPlace& place) {
  if (c == 0) throw ScriptError(place, "a NUL character is not a key");
  if (c < 0x80) return static_cast<uint8_t>(c);
  for (int code = 128; code < 256; ++code)
    if (cp437ToUnicode(static_cast<uint8_t>(code)) == c) return static_cast<uint8_t>(code);
  throw ScriptError(place, "no key types this character");
}

// A wait, to the nearest microsecond. Checked by value, so leading zeros
// and long fractions are fine.
Micros parseWait(std::string_view arg, const ScriptPlace& place) {
  // Plain decimal only: digits, optionally a point and more digits.
  const auto point = arg.find('.');
  const auto whole = arg.substr(0, point);
  const auto frac = point == std::string_view::npos ? std::string_view{} : arg.substr(point + 1);
  if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(frac)))
    throw ScriptError(place, "bad number of seconds " + quoted(arg));
  const std::string too_long =
      "wait longer than " + std::to_string(kMaxWaitSeconds) + " seconds";
  Micros seconds = 0;
  for (char c : whole) {
    seconds = seconds * 10 + (c - '0');
    if (seconds > kMaxWaitSeconds) throw ScriptError(place, too_long);
  }
  Micros us = seconds * 1000000;
  Micros unit = 100000;
  for (std::size_t i = 0; i < frac.size() && i < 6; ++i, unit /= 10) us += (frac[i] - '0') * unit;
  if (frac.size() > 6 && frac[6] >= '5') ++us;
  if (us > kMaxWaitSeconds * 1000000) throw ScriptError(place, too_long);
  return us;
}

// A whole number of at most `max` (leading zeros are fine), or nothing.
std::optional<uint64_t> parseCount(std::string_view arg, uint64_t max) {
  if (!allDigits(arg)) return std::nullopt;
  uint64_t value = 0;
  for (char c : arg) {
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

uint64_t parsePolls(std::string_view arg, const ScriptPlace& place) {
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

// Bytes a file name keeps as they are in a {file} token; every other one is
// written %XX, so that a name never holds a space, a brace or a line end.
bool plainNameByte(unsigned char c) {
  return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/';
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
  std::string name;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const auto c = static_cast<unsigned char>(arg[i]);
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
  const bool octal = mode.size() <= 4 &&
      std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '7'; });
  unsigned value = 0;
  for (char c : mode) value = value * 8 + static_cast<unsigned>(c - '0');
  if (!octal || value > 0777)
    throw ScriptError(at(1), "a file's mode is octal, 0 to 777, not " + quoted(mode));
  file.mode = value;
  const auto length = parseCount(words[2].first, static_cast<uint64_t>(INT64_MAX));
  if (!length) throw ScriptError(at(2), "bad file length " + quoted(words[2].first));
  file.length = *length;
  const auto want = static_cast<std::size_t>(std::min<uint64_t>(file.length, kMaxRecordedFileBytes));
  if (words.size() == 4) {
    const std::string_view data = words[3].first;
    std::string bytes(kMaxRecordedFileBytes + 1, '\0');
    std::size_t got = 0;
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

// Parses the inside of a {...} token whose "{" is at `place`. A fault in
// an argument is placed at the argument.
ScriptItem parseToken(std::string_view body, const ScriptPlace& place) {
  ScriptItem item;
  item.position = place.position;
  const auto space = body.find(' ');
  const std::string name = lower(body.substr(0, space));
  std::string_view arg;
  std::size_t arg_offset = 1 + body.size();
  if (space != std::string_view::npos) {
    const auto start = body.find_first_not_of(' ', space);
    arg = start == std::string_view::npos ? std::string_view{} : body.substr(start);
    // Token bodies are ASCII here (names and arguments are checked), so
    // offsets are characters.
    arg_offset = 1 + (start == std::string_view::npos ? body.size() : start);
  }
  const ScriptPlace arg_place = place.plus(arg_offset);
  const bool has_arg = space != std::string_view::npos;

  if (name == "code" || name == "ext") {
    // Any key by its number, for the keys no name or character types
    // (Ctrl+A is {code 1}, Shift+Tab {ext 15}); recordings use them.
    if (!has_arg || arg.empty())
      throw ScriptError(place, "{" + name + "} needs an argument");
    const bool digits = arg.size() <= 3 &&
        std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; });
    int value = -1;
    if (digits) std::from_chars(arg.data(), arg.data() + arg.size(), value);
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
  throw ScriptError(place, "unknown token {" + cut(body) + "}");
}

// A script held as text.
class TextSource : public ScriptSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buf, std::size_t n) override {
    const std::size_t k = std::min(n, text_.size() - at_);
    std::memcpy(buf, text_.data() + at_, k);
    at_ += k;
    return k;
  }
  void rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

std::string cannotRead(const std::string& path, int e) {
  return "cannot read the keys file " + path + ": " + std::strerror(e);
}

std::string cannotKeep(const std::string& path, int e) {
  return "cannot keep the key script from " + path + " in a temporary file: " + std::strerror(e);
}

// A script in a file; one that cannot be read twice is kept in a temporary
// file as it comes.
class FileSource : public ScriptSource {
 public:
  explicit FileSource(const std::string& path) : path_(path) {
#ifdef _WIN32
    fd_ = ::_open(path.c_str(), O_RDONLY | O_BINARY);  // Windows has no terminal to take
#else
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
#endif
    if (fd_ < 0) throw std::runtime_error(cannotRead(path, errno));
    struct stat st{};
    int e = ::fstat(fd_, &st) == 0 ? 0 : errno;
    if (e == 0 && S_ISDIR(st.st_mode)) e = EISDIR;
    if (e == 0 && !S_ISREG(st.st_mode)) {
      spool_ = makeSpool();
      if (spool_ < 0) {
        e = errno;
        ::close(fd_);
        throw std::runtime_error(cannotKeep(path, e));
      }
    }
    if (e != 0) {
      ::close(fd_);
      throw std::runtime_error(cannotRead(path, e));
    }
  }
  ~FileSource() override {
    ::close(fd_);
    if (spool_ >= 0) ::close(spool_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t read(char* buf, std::size_t n) override {
    const int from = spooled_ ? spool_ : fd_;
    ssize_t got;
    do got = ::read(from, buf, n);
    while (got < 0 && errno == EINTR);
    if (got < 0) throw std::runtime_error(cannotRead(path_, errno));
    if (spool_ >= 0 && !spooled_) {
      // A pipe that never ends would fill the disk otherwise.
      spooled_bytes_ += static_cast<uint64_t>(got);
      if (spooled_bytes_ > kMaxSpooledBytes)
        throw std::runtime_error("the key script from " + path_ + " goes on past " +
                                 std::to_string(kMaxSpooledBytes >> 20) +
                                 " MiB; a longer one must be a plain file");
      for (ssize_t done = 0; done < got;) {
        const ssize_t w = ::write(spool_, buf + done, static_cast<std::size_t>(got - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw std::runtime_error(cannotKeep(path_, w < 0 ? errno : ENOSPC));
        done += w;
      }
    }
    return static_cast<std::size_t>(got);
  }

  void rewind() override {
    if (spool_ >= 0) spooled_ = true;
    if (::lseek(spooled_ ? spool_ : fd_, 0, SEEK_SET) < 0)
      throw std::runtime_error(cannotRead(path_, errno));
  }

 private:
  // An unnamed file in the temporary folder, gone with its descriptor.
  static int makeSpool() {
#ifdef _WIN32
    // Windows removes an _O_TEMPORARY file when its last descriptor closes.
    for (int i = 0; i < 100; ++i) {
      wchar_t* name = ::_wtempnam(nullptr, L"woofingtale-keys-");
      if (name == nullptr) return -1;
      const int fd = ::_wopen(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
      std::free(name);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
#else
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = dir + "/woofingtale-keys-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
#endif
  }

  std::string path_;
  int fd_ = -1;
  int spool_ = -1;        // the temporary file, for a source read once only
  bool spooled_ = false;  // the first reading is over: read the spool
  uint64_t spooled_bytes_ = 0;
};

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

std::string recordingToken() { return "{recording " + std::to_string(kRecordingVersion) + "}"; }

std::string fileToken(const RecordedFile& file) {
  std::string name;
  for (unsigned char c : file.name) {
    if (plainNameByte(c)) {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%03o", file.mode & 0777);
  std::string token = "{file " + name + " " + mode + " " + std::to_string(file.length);
  if (!file.data.empty()) {
    std::string b64(sodium_base64_ENCODED_LEN(file.data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(file.data.data()),
                      file.data.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(std::strlen(b64.c_str()));
    token += " " + b64;
  }
  return token + "}";
}

std::unique_ptr<ScriptSource> textScriptSource(std::string text) {
  return std::make_unique<TextSource>(std::move(text));
}

std::unique_ptr<ScriptSource> fileScriptSource(const std::string& path) {
  return std::make_unique<FileSource>(path);
}

KeyScriptReader::KeyScriptReader(std::unique_ptr<ScriptSource> source) : source_(std::move(source)) {}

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
      any_item_ = true;
      last_timing_ = false;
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
      const std::size_t end = rest.find_first_of("}\r\n{");
      const std::string too_long = "a token longer than " + std::to_string(kMaxTokenChars) + " characters: {";
      if (end == std::string_view::npos && rest.size() == most)
        throw ScriptError(place, too_long + cut(rest));
      if (end == std::string_view::npos || rest[end] != '}')
        throw ScriptError(place, "\"{\" without its \"}\"");
      const std::string body(rest.substr(0, end));
      // Counted in characters, and checked as UTF-8; no line end is in it.
      std::size_t chars = 1;  // the "{"
      for (std::size_t i = 0; i < body.size(); ++chars) {
        char32_t ch = 0;
        const std::size_t len = readChar(std::string_view(body).substr(i), ch);
        if (len == 0) throw ScriptError(place.plus(chars), "not valid UTF-8");
        i += len;
      }
      ++chars;  // the "}"
      at_ += end + 1;
      place_ = place.plus(chars - 1);
      if (chars > kMaxTokenChars) throw ScriptError(place, too_long + cut(body));
      item = parseToken(body, place);
      if (item.kind == ScriptItem::Kind::Snap) {
        if (snap_names_.size() >= kMaxSnaps)
          throw ScriptError(place, "more than " + std::to_string(kMaxSnaps) + " snaps");
        if (!snap_names_.insert(item.name).second)
          throw ScriptError(place, "a second snap named \"" + item.name + "\"");
      }
      if (item.kind == ScriptItem::Kind::Recording) {
        if (any_item_) throw ScriptError(place, "{recording} comes first in a script, once");
        recording_ = true;
      }
      if (item.kind == ScriptItem::Kind::File) {
        if (!recording_)
          throw ScriptError(place, "{file} belongs in a recording, which starts with " + recordingToken());
        if (file_names_.size() >= kMaxRecordedFiles)
          throw ScriptError(place, "more than " + std::to_string(kMaxRecordedFiles) + " files");
        if (!file_names_.insert(item.file.name).second)
          throw ScriptError(place, "a second {file} " + quoted(item.file.name));
      }
      if (isTiming(item) && last_timing_)
        throw ScriptError(place, "two timings in a row; put a key or a snap between them");
    }
    any_item_ = true;
    // A recording's own tokens stand outside the steps: a timing before
    // one still times the key after it.
    if (item.kind != ScriptItem::Kind::Recording && item.kind != ScriptItem::Kind::File)
      last_timing_ = isTiming(item);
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
  last_timing_ = false;
  any_item_ = false;
  recording_ = false;
  snap_names_.clear();
  file_names_.clear();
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
