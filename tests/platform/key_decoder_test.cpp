#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace woof {
namespace {

using Kind = KeyEvent::Kind;

struct Key {
  Kind kind;
  int code;
  bool operator==(const Key&) const = default;
};
Key ch(int c) { return {Kind::Char, c}; }
Key ext(int c) { return {Kind::Extended, c}; }

std::ostream& operator<<(std::ostream& os, const Key& k) {
  return os << (k.kind == Kind::Char ? "char " : "ext ") << k.code;
}

std::vector<Key> decode(const std::string& bytes) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed(bytes, 0, out);
  d.idle(1000000, out);  // long after: a trailing Escape is the key itself
  std::vector<Key> keys;
  for (const auto& e : out) keys.push_back({e.kind, e.code});
  return keys;
}

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  const struct {
    std::string bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"nQ1 ", {ch('n'), ch('Q'), ch('1'), ch(' ')}},
      {"\r", {ch(13)}},
      {"\n", {ch(13)}},
      {"\x7f", {ch(8)}},
      {"\b", {ch(8)}},
      {"\t", {ch(9)}},
      {"\x03", {ch(3)}},
      {"\x1b", {ch(27)}},
      {"\x1b\x1b[A", {ch(27), ext(72)}},
      // Cursor keys in normal and application mode, with modifiers.
      {"\x1b[A\x1b[B\x1b[D\x1b[C", {ext(72), ext(80), ext(75), ext(77)}},
      {"\x1bOA\x1bOB\x1bOD\x1bOC", {ext(72), ext(80), ext(75), ext(77)}},
      {"\x1b[1;5A\x1b[1;2D", {ext(72), ext(75)}},
      // Home, End, Ins, Del, PgUp, PgDn in their several forms.
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {ext(71), ext(71), ext(71), ext(71)}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {ext(79), ext(79), ext(79), ext(79)}},
      {"\x1b[2~\x1b[3~\x1b[3;2~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(83), ext(73), ext(81)}},
      // Function keys: xterm, VT220 and Linux console forms.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
       {ext(59), ext(63), ext(64), ext(68), ext(133), ext(134)}},
      {"\x1b[[A\x1b[[E", {ext(59), ext(63)}},
      {"\x1b[Z", {ext(15)}},
      {"\x1bOM", {ch(13)}},
      // UTF-8 as code page 437; characters it lacks are dropped.
      {"\xc3\xa9\xc2\xa3\xc3\xbc", {ch(130), ch(156), ch(129)}},
      {"\xe2\x95\x95", {ch(184)}},
      {"a\xe2\x82\xac" "b", {ch('a'), ch('b')}},
      {"\xff" "a", {ch('a')}},
      // Only the shortest form is a character: an overlong "/" or "a", a
      // surrogate, values past U+10FFFF type nothing.
      {"\xc0\xaf" "b\xc1\xa1", {ch('b')}},
      {"\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80" "c", {ch('c')}},
      {"\xe2\x95" "d", {ch('d')}},  // a sequence cut short by a character
      // Alt with a key gives the key; reports and mouse sequences vanish.
      {"\x1bx", {ch('x')}},
      {"\x1b[?1;2c" "a\x1b[<0;10;5M" "b\x1b[I", {ch('a'), ch('b')}},
      {"ab\x1b[Ac", {ch('a'), ch('b'), ext(72), ch('c')}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
}

// Ctrl+F12 and Ctrl+F11 are the front end's screenshot and mute keys:
// counted, never keys of the game's; F12 and F11 with other modifiers stay
// F12 and F11.
TEST(KeyDecoder, CtrlF12IsTheScreenshotKeyCtrlF11TheMuteKey) {
  const struct {
    std::string bytes;
    int shots;
    std::vector<Key> keys;
    int mutes = 0;
  } cases[] = {
      {"\x1b[24;5~", 1, {}},                       // xterm Ctrl
      {"\x1b[24;6~\x1b[24;7~\x1b[24;8~", 3, {}},   // with Shift, Alt, both
      {"\x1b[24^\x1b[24@", 2, {}},                 // rxvt Ctrl, Ctrl+Shift
      {"a\x1b[24;5~b", 1, {ch('a'), ch('b')}},
      {"\x1b[24~\x1b[24;2~\x1b[24;3~", 0, {ext(134), ext(134), ext(134)}},
      {"\x1b[15;5~", 0, {ext(63)}},  // another key with Ctrl
      {"\x1b[23;5~x\x1b[23^\x1b[23;6~", 0, {ch('x')}, 3},
      {"\x1b[23~\x1b[23;2~\x1b[24;5~", 1, {ext(133), ext(133)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder d;
    std::vector<KeyEvent> out;
    d.feed(c.bytes, 0, out);
    std::vector<Key> keys;
    for (const auto& e : out) keys.push_back({e.kind, e.code});
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(d.takeScreenshotKeys(), c.shots);
    EXPECT_EQ(d.takeScreenshotKeys(), 0);
    EXPECT_EQ(d.takeMuteKeys(), c.mutes);
    EXPECT_EQ(d.takeMuteKeys(), 0);
  }
}

// Focus reports tell the last change and are no keys; "ESC O" alone, at
// the start of a function key, is not a report.
TEST(KeyDecoder, FocusReportsAreNoKeys) {
  const struct {
    std::string bytes;
    std::optional<bool> focus;
    std::vector<Key> keys;
  } cases[] = {
      {"\x1b[O", false, {}},
      {"a\x1b[Ob\x1b[I", true, {ch('a'), ch('b')}},
      {"\x1b[I\x1b[O", false, {}},
      {"\x1bOP\x1b[1;5I", std::nullopt, {ext(59)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder d;
    std::vector<KeyEvent> out;
    d.feed(c.bytes, 0, out);
    std::vector<Key> keys;
    for (const auto& e : out) keys.push_back({e.kind, e.code});
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(d.takeFocus(), c.focus);
    EXPECT_EQ(d.takeFocus(), std::nullopt);
  }
}

// Sequences and characters may arrive in pieces; an Escape is the key only
// once nothing followed it for a while.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed("\x1b", 100000, out);
  d.idle(100000 + KeyDecoder::kEscapeWaitUs / 2, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.deadlineUs(), 100000 + KeyDecoder::kEscapeWaitUs);
  d.feed("[", 105000, out);
  d.feed("2", 106000, out);
  d.feed("4~\xc3", 107000, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, Kind::Extended);
  EXPECT_EQ(out[0].code, 134);
  EXPECT_EQ(out[0].time_us, 107000);
  d.feed("\xa9", 108000, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].code, 130);
  EXPECT_EQ(d.deadlineUs(), kForever);

  out.clear();
  d.feed("\x1b", 200000, out);
  d.idle(200000 + KeyDecoder::kEscapeWaitUs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, Kind::Char);
  EXPECT_EQ(out[0].code, 27);
  // A sequence cut off after its introducer is dropped with the Escape.
  out.clear();
  d.feed("\x1b[", 300000, out);
  d.idle(400000, out);
  d.feed("z", 401000, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 27);
  EXPECT_EQ(out[1].code, 'z');
}

// The terminal's replies to the game's questions, among the keys.
TEST(ParseTermReplies, CellSizeAndAttributesAmongKeys) {
  struct Case {
    std::string bytes;
    int width, height;
    bool attributes;
    std::string rest;
  };
  const Case cases[] = {
      {"\x1b[6;18;9t\x1b[?62;22c", 9, 18, true, ""},
      {"\x1b[?1;2c", 0, 0, true, ""},                   // no cell size: 1:2 stays
      {"n\x1b[6;20;10t5\x1b[?6c2", 10, 20, true, "n52"},  // keys typed meanwhile
      {"\x1b[6;0;9t", 0, 0, false, ""},                 // nonsense size ignored
      {"\x1b[A", 0, 0, false, "\x1b[A"},                // a cursor key is a key
      {"\x1b[6;18", 0, 0, false, "\x1b[6;18"},          // cut off: not a reply yet
  };
  for (const Case& k : cases) {
    TermReplies r;
    parseTermReplies(k.bytes, r);
    SCOPED_TRACE(k.bytes.substr(1));
    EXPECT_EQ(r.cell_width, k.width);
    EXPECT_EQ(r.cell_height, k.height);
    EXPECT_EQ(r.attributes_seen, k.attributes);
    EXPECT_EQ(r.rest, k.rest);
  }
}

}  // namespace
}  // namespace woof
