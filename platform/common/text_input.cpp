/*
 * Turns UTF-8 bytes into code points, and code points into code page 437 codes. decodeUtf8 sizes
 * each sequence with utf8Length, while unicodeToCp437 answers plain ASCII directly and searches a
 * table, sorted once on first use, for the rest.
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
  if (c < 0x7F) return static_cast<int>(c);
  const auto& e = reverseTable().entries;
  // Code 0 sorts before any real code, so the search lands on the first entry for c, the lowest
  // code if several show the same character.
  auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, uint8_t>{c, 0});
  if (it != e.end() && it->first == c) return it->second;
  return -1;
}

int utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int len = utf8Length(lead);
    if (len == 1) {
      out.push_back(lead < 0x80 ? lead : 0xFFFD);
      ++i;
      continue;
    }
    if (i + len > text.size()) {
      out.push_back(0xFFFD);
      break;
    }
    // Keeps the lead's payload bits: for len 3 the mask is 0x0F, so 0xE2 gives 2.
    char32_t c = lead & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (ok) {
      out.push_back(c);
      i += len;
    } else {
      // Only the lead is dropped, so the byte that broke the sequence is read again: C3 41 gives
      // U+FFFD, then "A".
      out.push_back(0xFFFD);
      ++i;
    }
  }
  return out;
}

}  // namespace woof
