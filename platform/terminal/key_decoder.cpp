#include "platform/terminal/key_decoder.h"

#include <cstdio>
#include <cstdlib>

#include "console/codes.h"
#include "console/utf8.h"
#include "platform/common/text_input.h"

namespace woof {

namespace {

// The terminal sends Escape as the byte the PC gives the key.
constexpr char kEsc = static_cast<char>(key::kEsc);

KeyEvent charKey(uint8_t code, Micros t) { return {KeyEvent::Kind::Char, code, t}; }
KeyEvent extKey(uint8_t code, Micros t) { return {KeyEvent::Kind::Extended, code, t}; }

// Scan code of "ESC [ n ~" (0: none).
uint8_t tildeKey(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 11: return scan::kF1;
    case 12: return scan::kF2;
    case 13: return scan::kF3;
    case 14: return scan::kF4;
    case 15: return scan::kF5;
    case 17: return scan::kF6;
    case 18: return scan::kF7;
    case 19: return scan::kF8;
    case 20: return scan::kF9;
    case 21: return scan::kF10;
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return 0;
  }
}

// Scan code of a final letter after "ESC [" or "ESC O" (0: none).
uint8_t letterKey(char c) {
  switch (c) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF2;
    case 'R': return scan::kF3;
    case 'S': return scan::kF4;
    case 'Z': return scan::kShiftTab;
    default: return 0;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Micros now_us, std::vector<KeyEvent>& out) {
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_ = now_us;
  pending_.append(bytes);
  decode(now_us, out);
}

void KeyDecoder::idle(Micros now_us, std::vector<KeyEvent>& out) {
  if (pending_.empty() || now_us - pending_since_ < kEscapeWaitUs) return;
  if (pending_[0] == kEsc) {
    // Escape, maybe with a cut-off sequence behind it: the key alone.
    out.push_back(charKey(key::kEsc, now_us));
    pending_.erase(0, 1);
    if (pending_.size() >= 1 && (pending_[0] == '[' || pending_[0] == 'O')) pending_.clear();
  } else {
    pending_.erase(0, 1);  // a cut-off UTF-8 character
  }
  pending_since_ = now_us;
  decode(now_us, out);
}

Micros KeyDecoder::deadlineUs() const {
  return pending_.empty() ? kForever : pending_since_ + kEscapeWaitUs;
}

void KeyDecoder::decode(Micros now_us, std::vector<KeyEvent>& out) {
  while (!pending_.empty() && takeOne(now_us, out)) pending_since_ = now_us;
}

bool KeyDecoder::takeOne(Micros t, std::vector<KeyEvent>& out) {
  const auto b = static_cast<unsigned char>(pending_[0]);
  if (b != kEsc) {
    if (b >= 0x80) {
      const Utf8Step step = readUtf8(pending_);
      if (step.kind == Utf8Step::Short) return false;  // the rest is on its way
      const int code = step.kind == Utf8Step::Char ? unicodeToCp437(step.c) : -1;
      if (code >= 0) out.push_back(charKey(static_cast<uint8_t>(code), t));
      pending_.erase(0, step.length);
      return true;
    }
    uint8_t code = b;
    if (b == '\n') code = key::kEnter;            // some terminals send Enter as line feed
    if (b == key::kDelete) code = key::kBackspace;  // Backspace sends DEL almost everywhere
    if (code != 0) out.push_back(charKey(code, t));
    pending_.erase(0, 1);
    return true;
  }

  if (pending_.size() < 2) return false;  // Escape alone: wait and see
  const char kind = pending_[1];
  if (kind == '[') {
    // CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, final 0x40-0x7E.
    std::size_t i = 2;
    if (i < pending_.size() && pending_[i] == '[') {  // Linux console F1-F5
      if (i + 1 >= pending_.size()) return false;
      const char c = pending_[i + 1];
      if (c >= 'A' && c <= 'E') out.push_back(extKey(static_cast<uint8_t>(scan::kF1 + (c - 'A')), t));
      pending_.erase(0, i + 2);
      return true;
    }
    while (i < pending_.size() && static_cast<unsigned char>(pending_[i]) >= 0x20 &&
           static_cast<unsigned char>(pending_[i]) <= 0x3F)
      ++i;
    if (i >= pending_.size()) return false;
    const char final = pending_[i];
    const std::string params = pending_.substr(2, i - 2);
    pending_.erase(0, i + 1);
    if (final == '~' || final == '^' || final == '@') {
      const int number = std::atoi(params.c_str());
      // Ctrl+F12: "ESC [ 24 ; m ~" with Ctrl among the modifiers m - 1, or
      // rxvt's "ESC [ 24 ^" and "ESC [ 24 @". Ctrl+F11 the same with 23.
      const auto semi = params.find(';');
      const int mods = semi == std::string::npos ? 0 : std::atoi(params.c_str() + semi + 1) - 1;
      const bool ctrl = final != '~' || (mods > 0 && (mods & 4) != 0);
      if (number == 24 && ctrl) {
        ++screenshot_keys_;
        return true;
      }
      if (number == 23 && ctrl) {
        ++mute_keys_;
        return true;
      }
      const uint8_t code = tildeKey(number);
      if (code != 0) out.push_back(extKey(code, t));
    } else if (params.empty() && (final == 'I' || final == 'O')) {
      focus_ = final == 'I';
    } else if (params.find_first_of("<>?=") == std::string::npos) {
      // "ESC [ 1 ; 5 A" and the like: the key with modifiers, taken plain.
      if (const uint8_t code = letterKey(final); code != 0) out.push_back(extKey(code, t));
    }
    return true;  // anything else (mouse, focus, reports) is dropped
  }
  if (kind == 'O') {
    if (pending_.size() < 3) return false;
    const char c = pending_[2];
    pending_.erase(0, 3);
    if (c == 'M') {
      out.push_back(charKey(key::kEnter, t));  // keypad Enter
    } else if (const uint8_t code = letterKey(c); code != 0) {
      out.push_back(extKey(code, t));
    }
    return true;
  }
  if (kind == kEsc) {
    // Escape pressed twice: the first one is a key of its own.
    out.push_back(charKey(key::kEsc, t));
    pending_.erase(0, 1);
    return true;
  }
  // Alt with a key: the key as typed.
  pending_.erase(0, 1);
  return true;
}

void parseTermReplies(const std::string& bytes, TermReplies& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // A control sequence: parameters, then one final byte.
      std::size_t j = i + 2;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) ++j;
      if (j < bytes.size()) {
        const std::string params = bytes.substr(i + 2, j - i - 2);
        if (bytes[j] == 'c' && !params.empty() && params[0] == '?') {
          out.attributes_seen = true;
          i = j + 1;
          continue;
        }
        int h = 0, w = 0;
        if (bytes[j] == 't' && std::sscanf(params.c_str(), "6;%d;%d", &h, &w) == 2) {
          if (h > 0 && w > 0 && h < 1000 && w < 1000) {
            out.cell_height = h;
            out.cell_width = w;
          }
          i = j + 1;
          continue;
        }
      }
    }
    out.rest += bytes[i++];
  }
}

}  // namespace woof
