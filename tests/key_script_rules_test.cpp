// The key script reader's decisions, one rule per case: where a token ends,
// how long it is, and which item may follow which.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/headless/key_script_rules.h"

namespace woof {
namespace {

// The scan stops at whichever comes first: a "}", a line end, another "{", the end of the text or
// the limit. "a{b}" is therefore unclosed at 1, although a "}" follows later.
TEST(KeyScriptRules, WhereATokenEnds) {
  const struct {
    std::string rest;  // what follows the "{"
    // The limit includes the closing "}": with 4, "abc}" closes at 3, while "abcd}" has its "}" as
    // the fifth character and is too long.
    std::size_t most;
    // The number is the offset in `rest` of the character that stopped the scan, so for a closed
    // token it is the length of its body.
    TokenEnd end;
  } cases[] = {
      {"enter}abc", 100, {TokenEnd::Closed, 5}},
      {"}", 100, {TokenEnd::Closed, 0}},
      {"wait 1", 100, {TokenEnd::Unclosed}},       // the script ends first
      {"wait 1\n}", 100, {TokenEnd::Unclosed, 6}},  // a line end first
      {"wait\r1}", 100, {TokenEnd::Unclosed, 4}},
      {"a{b}", 100, {TokenEnd::Unclosed, 1}},       // another token first
      {"abcd", 4, {TokenEnd::TooLong}},             // no "}" within reach
      {"abc}", 4, {TokenEnd::Closed, 3}},
      {"abcd}", 4, {TokenEnd::TooLong}},            // its "}" lies past the most
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    EXPECT_EQ(findTokenEnd(c.rest, c.most), c.end);
  }
}

// The count takes in both braces, so an empty body gives 2, and the three bytes of \xE2\x95\x95
// add one.
TEST(KeyScriptRules, ATokenCountsCharactersNotBytes) {
  const ScriptPlace at{10, 2, 3};
  EXPECT_EQ(tokenChars("", at), 2u);
  EXPECT_EQ(tokenChars("snap x", at), 8u);
  EXPECT_EQ(tokenChars("x \xE2\x95\x95", at), 5u);
  const struct {
    std::string body;
    // Counted from the "{" at position 10: in "ab\xFF" the letters stand at 11 and 12, the bad
    // byte at 13.
    std::size_t position;  // of the bad character
  } bad[] = {
      {"ab\xFF", 13},
      {"a\xC0\xAF", 12},  // an overlong "/"
      {"\xE2\x95", 11},   // cut short by the "}"
  };
  for (const auto& c : bad) {
    // Printed through gtest because the bodies are not valid UTF-8.
    SCOPED_TRACE(testing::PrintToString(c.body));
    try {
      tokenChars(c.body, at);
      ADD_FAILURE() << "taken";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.position(), c.position);
      EXPECT_EQ(e.line(), 2u);
      EXPECT_EQ(e.detail(), "not valid UTF-8");
    }
  }
}

// A default ScriptItem stands for a key press.
ScriptItem key() { return {}; }
ScriptItem wait() {
  ScriptItem i;
  i.kind = ScriptItem::Kind::Wait;
  return i;
}
ScriptItem polls() {
  ScriptItem i;
  i.kind = ScriptItem::Kind::Polls;
  return i;
}
ScriptItem snap(const std::string& name) {
  ScriptItem i;
  i.kind = ScriptItem::Kind::Snap;
  i.name = name;
  return i;
}
ScriptItem recording() {
  ScriptItem i;
  i.kind = ScriptItem::Kind::Recording;
  i.version = kRecordingVersion;
  return i;
}
// The name goes in `file.name`, not in `name` as for a snap.
ScriptItem file(const std::string& name) {
  ScriptItem i;
  i.kind = ScriptItem::Kind::File;
  i.file.name = name;
  return i;
}

// A key or a snap uses up a pending timing, but a {file} leaves it pending: wait, file, wait is
// refused at the second wait, index 3.
TEST(KeyScriptRules, WhichItemMayFollowWhich) {
  const struct {
    const char* what;
    std::vector<ScriptItem> items;
    int refused;  // the index of the item refused, -1 for none
    std::string detail;
  } cases[] = {
      {"keys with timings between", {key(), wait(), key(), polls(), key(), wait()}, -1, ""},
      {"two timings in a row", {key(), wait(), polls()}, 2,
       "two timings in a row; put a key or a snap between them"},
      {"a snap between timings", {wait(), snap("a"), wait()}, -1, ""},
      {"two snaps of one name", {snap("a"), key(), snap("a")}, 2, "a second snap named \"a\""},
      {"a recording first", {recording(), file("REX"), wait(), key()}, -1, ""},
      {"a recording after a key", {key(), recording()}, 1, "{recording} comes first in a script, once"},
      {"a second recording", {recording(), recording()}, 1, "{recording} comes first in a script, once"},
      {"a file outside a recording", {key(), file("REX")}, 1,
       "{file} belongs in a recording, which starts with {recording 1}"},
      {"two files of one name", {recording(), file("REX"), file("REX")}, 2, "a second {file} \"REX\""},
      // A recording's own tokens stand outside the steps.
      {"a file between a timing and its key", {recording(), wait(), file("REX"), key()}, -1, ""},
      {"a file between two timings", {recording(), wait(), file("REX"), wait()}, 3,
       "two timings in a row; put a key or a snap between them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rules remember earlier items, such as names already used, so each case needs a fresh
    // object.
    ScriptRules rules;
    int refused = -1;
    std::string detail;
    for (std::size_t i = 0; i < c.items.size() && refused < 0; ++i) {
      try {
        // Each item gets its own position, index plus one, so the check in the handler shows that
        // the error carries the place of the refused item.
        rules.admit(c.items[i], ScriptPlace{i + 1, 1, i + 1});
      } catch (const ScriptError& e) {
        refused = static_cast<int>(i);
        detail = e.detail();
        EXPECT_EQ(e.position(), i + 1);
      }
    }
    // Checked after the loop so that a case expecting no refusal, with -1 and an empty detail, is
    // tested too.
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(detail, c.detail);
  }
}

}  // namespace
}  // namespace woof
