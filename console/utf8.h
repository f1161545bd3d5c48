#pragma once
// UTF-8, the one codec of the game, with its two policies as modes:
// - Refuse, for text that decides something (key scripts, file names): only
//   the shortest form of a Unicode scalar value is a character, so no
//   overlong form (C0 AF is no "/"), no surrogate (ED A0 80), nothing past
//   U+10FFFF, no sequence cut short; any such text is refused whole.
// - Replace, for text a player types or a system hands over: each ill-formed
//   part (as long as it could still have been a character, the way Unicode
//   counts them) becomes U+FFFD, and the rest reads as it is.
// The same rules convert to and from UTF-16, Windows' wide strings.
#include <cstddef>
#include <string>
#include <string_view>

namespace woof {

enum class Utf8Mode : unsigned char { Refuse, Replace };

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One step of decoding: what the start of a text is.
struct Utf8Step {
  enum Kind : unsigned char {
    Char,  // `c`, in `length` bytes
    Bad,   // `length` bytes (at least 1) that are no character
    Short  // the text ends inside a sequence that may yet be one
  };
  Kind kind;
  char32_t c;
  std::size_t length;
  bool operator==(const Utf8Step&) const = default;
};
// `text` must not be empty.
Utf8Step readUtf8(std::string_view text);

// The characters of `text` into `out`. False, in Refuse mode only, when a
// part is bad (`out` then holds what came before it).
bool decodeUtf8(std::string_view text, Utf8Mode mode, std::u32string& out);

// Appends `c` as UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// UTF-8 to UTF-16 and back; a lone surrogate in UTF-16 is as bad as an
// ill-formed UTF-8 sequence.
bool utf8ToUtf16(std::string_view text, Utf8Mode mode, std::u16string& out);
bool utf16ToUtf8(std::u16string_view text, Utf8Mode mode, std::string& out);

}  // namespace woof
