#pragma once
// Typed text as the console's keys: UTF-8 decoding and the way back from
// Unicode to the PC character set.
#include <cstdint>
#include <string_view>
#include <vector>

namespace woof {

// The code page 437 code that shows `c`, or -1 when it has none. Printable
// characters only: control codes and code 0 never come back.
int unicodeToCp437(char32_t c);

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

// The length of the UTF-8 sequence that `lead` begins (1 for a stray byte).
int utf8Length(unsigned char lead);

}  // namespace woof
