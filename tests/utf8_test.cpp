// The game's one UTF-8 codec: only the shortest form of a scalar value is a
// character; in Refuse mode anything else refuses the text, in Replace mode
// each ill-formed part becomes one U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "console/utf8.h"

namespace woof {
namespace {

constexpr char32_t R = kReplacementChar;

TEST(Utf8, OnlyTheShortestFormOfAScalarValueIsACharacter) {
  const struct {
    const char* what;
    std::string bytes;
    std::u32string refused_or_read;  // what Refuse reads; empty: refused
    std::u32string replaced;         // what Replace reads
  } cases[] = {
      {"ASCII", "a/", U"a/", U"a/"},
      {"two bytes", "\xC3\xA9", U"\u00E9", U"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x90\xB6", U"\U0001F436", U"\U0001F436"},
      {"the last scalar value", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", U"\U0010FFFF"},
      {"the last before the surrogates", "\xED\x9F\xBF", U"\uD7FF", U"\uD7FF"},
      {"the first after them", "\xEE\x80\x80", U"\uE000", U"\uE000"},
      {"an overlong slash, C0 AF", "\xC0\xAF", U"", {R, R}},
      {"an overlong slash in three bytes", "\xE0\x80\xAF", U"", {R, R, R}},
      {"an overlong slash in four bytes", "\xF0\x80\x80\xAF", U"", {R, R, R, R}},
      {"an overlong NUL, C1 80", "x\xC1\x80", U"", {U'x', R, R}},
      {"the first three-byte value in two", "\xE0\x9F\xBF", U"", {R, R, R}},
      {"a high surrogate", "\xED\xA0\x80", U"", {R, R, R}},
      {"a low surrogate", "\xED\xBF\xBF", U"", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"", {R, R, R, R}},
      {"a lead byte past F4", "\xF5\x80\x80\x80", U"", {R, R, R, R}},
      {"FF", "\xFF", U"", {R}},
      {"a lone continuation byte", "a\x80" "b", U"", {U'a', R, U'b'}},
      {"a sequence cut by another character", "\xE2\x82" "a", U"", {R, U'a'}},
      {"a sequence cut by the end", "a\xF0\x9F\x90", U"", {U'a', R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::u32string read;
    EXPECT_EQ(decodeUtf8(c.bytes, Utf8Mode::Refuse, read), !c.refused_or_read.empty());
    if (!c.refused_or_read.empty()) {
      EXPECT_EQ(read, c.refused_or_read);
    }
    EXPECT_TRUE(decodeUtf8(c.bytes, Utf8Mode::Replace, read));
    EXPECT_EQ(read, c.replaced);
  }
}

// A reader that gets bytes in pieces tells a sequence still to come from
// one that is bad already.
TEST(Utf8, AStepTellsACutSequenceFromABadOne) {
  const struct {
    std::string bytes;
    Utf8Step step;
  } cases[] = {
      {"\xE2\x82", {Utf8Step::Short, 0, 2}},
      {"\xF0", {Utf8Step::Short, 0, 1}},
      {"\xF0\x8F", {Utf8Step::Bad, 0, 1}},  // no four-byte value starts so
      {"\xE2\x82" "a", {Utf8Step::Bad, 0, 2}},
      {"\xC0", {Utf8Step::Bad, 0, 1}},
      {"\xC3\xA9z", {Utf8Step::Char, 0xE9, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(readUtf8(c.bytes), c.step);
  }
}

// Every scalar value goes there and back, in UTF-8 and in UTF-16.
TEST(Utf8, EveryScalarValueGoesThereAndBack) {
  for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x11000 ? 1 : 251)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    appendUtf8(bytes, c);
    std::u32string read;
    ASSERT_TRUE(decodeUtf8(bytes, Utf8Mode::Refuse, read));
    ASSERT_EQ(read, std::u32string(1, c)) << std::hex << static_cast<uint32_t>(c);
    std::u16string wide;
    ASSERT_TRUE(utf8ToUtf16(bytes, Utf8Mode::Refuse, wide));
    ASSERT_EQ(wide.size(), c < 0x10000 ? 1u : 2u);
    std::string back;
    ASSERT_TRUE(utf16ToUtf8(wide, Utf8Mode::Refuse, back));
    ASSERT_EQ(back, bytes) << std::hex << static_cast<uint32_t>(c);
  }
  // What no UTF-8 can say is written as U+FFFD.
  for (char32_t c : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) {
    std::string bytes;
    appendUtf8(bytes, c);
    EXPECT_EQ(bytes, "\xEF\xBF\xBD");
  }
}

// Windows' wide strings: a lone surrogate is as bad as an ill-formed byte.
TEST(Utf8, Utf16WithLoneSurrogates) {
  const struct {
    const char* what;
    std::u16string wide;
    std::string refused_or_read;  // "": refused
    std::string replaced;
  } cases[] = {
      {"a pair", u"\U0001F436", "\xF0\x9F\x90\xB6", "\xF0\x9F\x90\xB6"},
      {"a lone high surrogate", {u'a', char16_t(0xD83D)}, "", "a\xEF\xBF\xBD"},
      {"a lone low surrogate", {char16_t(0xDC36), u'b'}, "", "\xEF\xBF\xBD" "b"},
      {"two high ones", {char16_t(0xD83D), char16_t(0xD83D)}, "", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string read;
    EXPECT_EQ(utf16ToUtf8(c.wide, Utf8Mode::Refuse, read), !c.refused_or_read.empty());
    if (!c.refused_or_read.empty()) {
      EXPECT_EQ(read, c.refused_or_read);
    }
    EXPECT_TRUE(utf16ToUtf8(c.wide, Utf8Mode::Replace, read));
    EXPECT_EQ(read, c.replaced);
  }
  std::u16string wide;
  EXPECT_FALSE(utf8ToUtf16("\xC0\xAF", Utf8Mode::Refuse, wide));
  EXPECT_TRUE(utf8ToUtf16("\xC0\xAF", Utf8Mode::Replace, wide));
  EXPECT_EQ(wide, (std::u16string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace woof
