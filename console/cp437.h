#pragma once
// The PC character set: each of the 256 codes and the Unicode character a
// modern screen shows for it. Codes 1-31 and 127 are their graphic forms.
#include <cstdint>
#include <string>

#include "console/utf8.h"

namespace woof {

char32_t cp437ToUnicode(uint8_t code);
// The UTF-8 bytes of that character (code 0 shows as a space).
std::string cp437ToUtf8(uint8_t code);

}  // namespace woof
