/*
 * Finds the code that shows a Unicode character by inverting cp437ToUnicode: codes 32 to 255 are
 * sorted by character once, on first use, and searched by halves after that.
 */
#include "platform/common/text_input.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/cp437.h"

namespace woof {

namespace {

struct ReverseTable {
  std::array<std::pair<char32_t, uint8_t>, 256 - 32> entries{};
  ReverseTable() {
    std::size_t n = 0;
    for (int code = 32; code < 256; ++code)
      entries[n++] = {cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code)};
    std::sort(entries.begin(), entries.end());
  }
};

const ReverseTable& reverseTable() {
  static const ReverseTable table;
  return table;
}

}  // namespace

int unicodeToCp437(char32_t c) {
  if (c < 0x20) return -1;
  // 0x7F itself goes to the table, which answers by what the codes show.
  if (c < 0x7F) return static_cast<int>(c);
  const auto& e = reverseTable().entries;
  // Paired with code 0, `c` sorts no later than any entry for the same character, so the search
  // lands on its lowest code.
  auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it != e.end() && it->first == c) return it->second;
  return -1;
}

}  // namespace woof
