/*
 * Converts text between UTF-8, UTF-32 and UTF-16. readUtf8 judges the one sequence at the front of
 * a text, and decodeUtf8 walks a whole text with it. utf8ToUtf16 splits that UTF-32 result into
 * surrogate pairs where needed, while utf16ToUtf8 joins pairs itself and passes each value to
 * appendUtf8. The conversions clear `out` first; appendUtf8 adds to it.
 */
#include "console/utf8.h"

namespace woof {

Utf8Step readUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {Utf8Step::Char, lead, 1};
  // The lead byte says the length and narrows the second byte's range, so
  // that every value has one form: E0 and F0 refuse overlong forms, ED the
  // surrogates, F4 what lies past U+10FFFF.
  std::size_t length = 0;
  char32_t c = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Step::Bad, 0, 1};  // a continuation byte, C0, C1, F5 to FF
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= text.size()) return {Utf8Step::Short, 0, k};
    const auto b = static_cast<unsigned char>(text[k]);
    // The offending byte is not counted, so it is read again as a possible lead: E2 41 gives one
    // bad byte, then "A".
    if (b < low || b > high) return {Utf8Step::Bad, 0, k};
    // The narrowed range holds for the second byte only.
    low = 0x80;
    high = 0xBF;
    // E2 82 AC grows from 2 to 0x82 to 0x20AC.
    c = (c << 6) | (b & 0x3F);
  }
  return {Utf8Step::Char, c, length};
}

bool decodeUtf8(std::string_view text, Utf8Mode mode, std::u32string& out) {
  out.clear();
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = readUtf8(text.substr(at));
    if (step.kind != Utf8Step::Char && mode == Utf8Mode::Refuse) return false;
    out += step.kind == Utf8Step::Char ? step.c : kReplacementChar;
    // Every step is at least one byte long, so the loop ends.
    at += step.length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool utf8ToUtf16(std::string_view text, Utf8Mode mode, std::u16string& out) {
  std::u32string chars;
  // After a refusal `chars` still holds the good start, which is converted too.
  const bool whole = decodeUtf8(text, mode, chars);
  out.clear();
  for (const char32_t c : chars) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // U+1F436 less 0x10000 is 0xF436: the top bits 0x3D give D83D, the low ten 0x36 give DC36.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return whole;
}

bool utf16ToUtf8(std::u16string_view text, Utf8Mode mode, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < text.size(); ++at) {
    char32_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
      // Moving `at` here keeps the low half from being read again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++at] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (mode == Utf8Mode::Refuse) return false;
      c = kReplacementChar;
    }
    appendUtf8(out, c);
  }
  return true;
}

}  // namespace woof
