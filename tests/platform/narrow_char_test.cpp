#include "platform/terminal/narrow_char.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/cp437.h"

namespace woof {
namespace {

// A terminal that is not UTF-8: ASCII as itself, the line-drawing set's
// shapes by its letters, accented letters plain, anything else '?'.
TEST(NarrowChar, AsciiLineDrawingOrAFallback) {
  struct Case {
    char32_t c;
    NarrowChar expected;
  };
  for (const Case k : {Case{U'A', {0, 'A'}}, Case{U'~', {0, '~'}}, Case{U'─', {'q', '-'}},
                       Case{U'║', {'x', '|'}}, Case{U'╕', {'k', '+'}}, Case{U'▒', {'a', '#'}},
                       Case{U'█', {'0', '#'}}, Case{U'▔', {'q', '-'}}, Case{U'▁', {0, '_'}}, Case{U'£', {'}', 'f'}},
                       Case{U'é', {0, 'e'}}, Case{U'Ç', {0, 'C'}}, Case{U'ÿ', {0, 'y'}},
                       Case{U'☺', {0, '?'}}, Case{U'\u2580', {0, '?'}}, Case{U'\x7f', {0, '?'}}}) {
    EXPECT_EQ(narrowChar(k.c), k.expected) << static_cast<uint32_t>(k.c);
  }
  // Every character of the console's set is one of those.
  for (int code = 1; code < 256; ++code) {
    const NarrowChar n = narrowChar(cp437ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_TRUE(n.acs != 0 || (n.ascii >= 0x20 && n.ascii < 0x7f)) << code;
  }
}

}  // namespace
}  // namespace woof
