// Writing key scripts: the token that presses a key, and a recording's own
// tokens; each reads back as what it was written from (key_script_grammar.h).
#include <sodium.h>

#include <cstdio>
#include <cstring>

#include "console/codes.h"
#include "console/cp437.h"
#include "console/utf8.h"
#include "platform/headless/key_script.h"
#include "platform/headless/key_script_grammar.h"

namespace woof {

// Spells a key as the first form that fits: a name, an extended number, a literal character and
// last {code N}, so no key is left without a token. A recorded file becomes one token with its
// fields parted by spaces. Its name is escaped byte by byte and its contents go in as base64.
std::string keyScriptToken(const KeyEvent& key) {
  if (key.kind == KeyEvent::Kind::Modifier) return "{shift}";
  for (const auto& named : namedKeys())
    if (named.kind == key.kind && named.code == key.code) return "{" + std::string(named.name) + "}";
  // Comes before the character tests: an unnamed extended key with code 123 must give {ext 123},
  // not the {{ of a typed brace.
  if (key.kind == KeyEvent::Kind::Extended) return "{ext " + std::to_string(key.code) + "}";
  if (key.code == '{') return "{{";
  if (key.code >= key::kFirstPrintable && key.code < key::kDelete)
    return std::string(1, static_cast<char>(key.code));
  if (key.code >= 128) {
    // The character, where typing it gives this code back.
    const char32_t c = cp437ToUnicode(key.code);
    // Only the lowest code from 128 up that shows this character is written as it; a later
    // duplicate falls through to {code N}.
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
  // The mask keeps three octal digits at most, and the padding writes mode 0 as 000.
  std::snprintf(mode, sizeof mode, "%03o", file.mode & 0777);
  std::string token = "{file " + name + " " + mode + " " + std::to_string(file.length);
  if (!file.data.empty()) {
    std::string b64(sodium_base64_ENCODED_LEN(file.data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(file.data.data()),
                      file.data.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded size counts a closing null: 3 bytes need 5, cut here to 4 characters.
    b64.resize(std::strlen(b64.c_str()));
    token += " " + b64;
  }
  return token + "}";
}

}  // namespace woof
