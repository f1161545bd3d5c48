#pragma once
// Typed text as the console's keys: the way back from Unicode to the PC
// character set (the text itself is decoded by console/utf8.h).
#include <cstdint>

namespace woof {

// The code page 437 code that shows `c`, or -1 when it has none. Printable
// characters only: control codes and code 0 never come back.
int unicodeToCp437(char32_t c);

}  // namespace woof
