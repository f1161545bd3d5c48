#include <gtest/gtest.h>

#include "platform/headless/key_script.h"

namespace woof {
namespace {

using Kind = ScriptItem::Kind;
using KK = KeyEvent::Kind;

// One press: its kind and code.
struct Press {
  const char* script;
  KK kind;
  int code;
};

TEST(KeyScript, EveryTokenGivesItsKey) {
  const Press cases[] = {
      {"a", KK::Char, 'a'},          {"Q", KK::Char, 'Q'},
      {" ", KK::Char, ' '},          {"}", KK::Char, '}'},
      {"{{", KK::Char, '{'},         {"\t", KK::Char, 9},
      {"{enter}", KK::Char, 13},     {"{esc}", KK::Char, 27},
      {"{bksp}", KK::Char, 8},       {"{tab}", KK::Char, 9},
      {"{ENTER}", KK::Char, 13},     {"{up}", KK::Extended, 72},
      {"{down}", KK::Extended, 80},  {"{left}", KK::Extended, 75},
      {"{right}", KK::Extended, 77}, {"{home}", KK::Extended, 71},
      {"{end}", KK::Extended, 79},   {"{pgup}", KK::Extended, 73},
      {"{pgdn}", KK::Extended, 81},  {"{ins}", KK::Extended, 82},
      {"{del}", KK::Extended, 83},   {"{f1}", KK::Extended, 59},
      {"{f2}", KK::Extended, 60},    {"{f9}", KK::Extended, 67},
      {"{f10}", KK::Extended, 68},   {"{f11}", KK::Extended, 133},
      {"{f12}", KK::Extended, 134},  {"{shift}", KK::Modifier, 42},
      {"{code 1}", KK::Char, 1},     {"{CODE 255}", KK::Char, 255},
      {"{ext 15}", KK::Extended, 15}, {"{ext 0}", KK::Extended, 0},
      {"\xE2\x95\x95", KK::Char, 184},   // the console's character 184 typed as UTF-8
      {"\n\r{esc}\n", KK::Char, 27}, // line ends only lay out a keys file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto items = parseKeyScript(c.script);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Kind::Key);
    EXPECT_EQ(items[0].key.kind, c.kind);
    EXPECT_EQ(items[0].key.code, c.code);
  }
}

TEST(KeyScript, TimingsSnapsAndPositions) {
  const auto items = parseKeyScript("a{wait 2.5}b{polls 12}{snap after-b_1}\xE2\x95\x95{wait 0}{{}");
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0].position, 1u);
  EXPECT_EQ(items[1].kind, Kind::Wait);
  EXPECT_EQ(items[1].wait_us, 2500000);
  EXPECT_EQ(items[1].position, 2u);
  EXPECT_EQ(items[2].position, 12u);
  EXPECT_EQ(items[3].kind, Kind::Polls);
  EXPECT_EQ(items[3].polls, 12u);
  EXPECT_EQ(items[4].kind, Kind::Snap);
  EXPECT_EQ(items[4].name, "after-b_1");
  EXPECT_EQ(items[5].position, 39u);  // counted in characters, not bytes
  EXPECT_EQ(items[6].wait_us, 0);
  EXPECT_EQ(items[7].key.code, '{');
  EXPECT_EQ(items[8].key.code, '}');
  EXPECT_TRUE(parseKeyScript("").empty());
}

// Waits and counts are read by their value, not their digits: leading zeros
// and long fractions are fine; the longest wait is 1000000 s, the most polls
// as many as fit in it.
TEST(KeyScript, CountsAndWaitsCheckedByValue) {
  const struct {
    const char* script;
    Micros wait_us;
    uint64_t polls;
  } cases[] = {
      {"{polls 000000000001}", 0, 1},
      {"{polls 0}", 0, 0},
      {"{polls 20000000000}", 0, 20000000000u},
      {"{polls 00000000000000000000000000000000000000000000000007}", 0, 7},
      {"{wait 0001.5}", 1500000, 0},
      {"{wait 19.99995}", 19999950, 0},
      {"{wait 0.0000015}", 2, 0},  // to the nearest microsecond
      {"{wait 0.0000004999}", 0, 0},
      {"{wait 1000000}", 1000000000000, 0},
      {"{wait 1000000.0000000}", 1000000000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto items = parseKeyScript(c.script);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].wait_us, c.wait_us);
    EXPECT_EQ(items[0].polls, c.polls);
  }
}

TEST(KeyScript, FaultsNameTheirPosition) {
  const struct {
    const char* script;
    std::size_t position;
  } cases[] = {
      {"ab{foo}", 3},          // unknown name
      {"{}", 1},               // empty token
      {"a{enter", 2},          // unterminated
      {"{ent\ner}", 1},        // a token does not run over a line end
      {"{a{b}", 1},            // a "{" before the closing "}"
      {"{enter 2}", 8},        // a key takes no argument
      {"{wait}", 1},           // missing argument
      {"{wait }", 1},
      {"{wait -1}", 7},        // negative
      {"xx{wait 1.}", 9},      // bad number
      {"{wait .5}", 7},
      {"{wait 2s}", 7},
      {"{wait 2000000}", 7},   // longer than any run
      {"{code}", 1},           // a key by number needs its number
      {"{code 0}", 7},         // NUL is no key
      {"{code 256}", 7},
      {"{ext 1000}", 6},
      {"{code x}", 7},
      {"{polls 1.5}", 8},
      {"{polls 9999999999999}", 8},
      {"{polls 20000000001}", 8},  // longer than the longest wait
      {"{polls 000000000000000000000000000000000000000020000000001}", 8},
      {"{wait 1000000.000001}", 7},
      {"{snap a/b}", 7},       // a name cannot leave the output directory
      {"{snap ..}", 7},
      {"{snap screen}", 7},    // would clash with the final files
      {"{snap state}", 7},
      {"{snap x}a{snap x}", 10},  // two snaps with one name
      {"{wait 1}{polls 2}", 9},   // two timings for one press
      {"a\xFF", 2},            // not UTF-8
      {"a\xC0\xAF", 2},        // an overlong "/"
      {"\xE0\x80\xAF", 1},     // another
      {"x\xED\xA0\x80", 2},    // a surrogate
      {"\xF4\x90\x80\x80", 1}, // past U+10FFFF
      {"{snap a\xC0\xAF}", 8},  // in a token too
      {"a\xE2\x95", 2},         // cut by the end
      {"\xE2\x82\xAC", 1},     // the euro sign: no console character
      // A recording's own tokens.
      {"a{recording 1}", 2},   // only first
      {"{recording 1}{recording 1}", 14},
      {"{recording 2}", 12},   // a version this game does not know
      {"{recording x}", 12},
      {"{file REX 644 0}", 1}, // only in a recording
      {"{recording 1}{file REX 644}", 20},
      {"{recording 1}{file REX 644 0 QQ== x}", 20},
      {"{recording 1}{file ../REX 644 0}", 20},  // a name outside the folder
      {"{recording 1}{file /REX 644 0}", 20},
      {"{recording 1}{file A//B 644 0}", 20},
      {"{recording 1}{file %0A 644 0}", 20},     // a line end in a name
      {"{recording 1}{file R*X 644 0}", 20},     // written %2A in a recording
      {"{recording 1}{file REX 1644 0}", 24},    // permission bits only
      {"{recording 1}{file REX 6x4 0}", 24},
      {"{recording 1}{file REX 644 -1}", 28},
      {"{recording 1}{file REX 644 99999999999999999999}", 28},
      {"{recording 1}{file REX 644 2 QQ==}", 20},  // one byte for a length of two
      {"{recording 1}{file REX 644 1 Q}", 30},     // no base64
      {"{recording 1}{file REX 644 0}{file REX 600 0}", 30},  // one file twice
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      parseKeyScript(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.position(), c.position);
      EXPECT_NE(std::string(e.what()).find("character " + std::to_string(c.position)),
                std::string::npos);
    }
  }
  // A NUL in the middle of a script is no key either.
  try {
    parseKeyScript(std::string_view("ab\0c", 4));
    ADD_FAILURE() << "accepted";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.position(), 3u);
  }
}

// Faults quote a few dozen characters at most of what they found, and a
// token is at most 4096 characters: a script of any size costs a piece of
// it in memory, its faults a line.
TEST(KeyScript, LongTokensAreFaultsWithShortMessages) {
  const std::string long_name(50000, 'n');
  const struct {
    std::string script;
    std::size_t position;
    std::string message;
  } cases[] = {
      {"{" + long_name + "}", 1, "a token longer than 4096 characters: {" + std::string(32, 'n') + "..."},
      {"{" + long_name, 1, "a token longer than 4096 characters"},
      {"{" + std::string(4000, 'n') + "\xE2\x95\x95" + std::string(100, 'n') + "}", 1,
       "a token longer than 4096 characters"},
      {"{" + std::string(4090, 'n') + "}", 1, "unknown token {" + std::string(32, 'n') + "...}"},
      {"{wait " + std::string(4000, '1') + "x}", 7, "bad number of seconds \"" + std::string(32, '1') + "...\""},
      {"{code " + std::string(4000, '7') + "}", 7, "not \"" + std::string(32, '7') + "...\""},
      {"{polls " + std::string(60, 'p') + "}", 8, "bad number of polls \"" + std::string(32, 'p') + "...\""},
      // Cut between characters, not inside one.
      {"{" + std::string(40, 'x') + "\xE2\x95\x95}", 1, "unknown token {" + std::string(32, 'x') + "...}"},
      {"{" + std::string(31, 'x') + "\xE2\x95\x95\xE2\x95\x95}", 1,
       "unknown token {" + std::string(31, 'x') + "\xE2\x95\x95...}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script.substr(0, 40));
    try {
      parseKeyScript(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.position(), c.position);
      EXPECT_NE(e.detail().find(c.message), std::string::npos) << e.detail();
      EXPECT_LT(e.detail().size(), 120u) << e.detail();
    }
  }
  // The longest token there may be is one.
  const std::string longest = "{wait 1." + std::string(4096 - 9, '0') + "}";
  ASSERT_EQ(longest.size(), 4096u);
  EXPECT_EQ(parseKeyScript(longest).at(0).wait_us, 1000000);
}

// A source that gives a few bytes at a time, so tokens, characters and
// line ends fall across the pieces read.
class Trickle : public ScriptSource {
 public:
  explicit Trickle(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buf, std::size_t n) override {
    const std::size_t k = std::min({n, text_.size() - at_, std::size_t{1} + at_ % 3});
    text_.copy(buf, k, at_);
    at_ += k;
    return k;
  }
  void rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

std::string describe(const ScriptItem& item) {
  return std::to_string(static_cast<int>(item.kind)) + " " + std::to_string(item.position) + " " +
         std::to_string(item.key.code) + " " + std::to_string(item.wait_us) + " " +
         std::to_string(item.polls) + " " + item.name + " " + item.file.name + " " +
         std::to_string(item.file.length) + " " + item.file.data;
}

TEST(KeyScript, ReadInPiecesAsWhole) {
  const std::string file_token = fileToken({"REX", 0644, 50, std::string(50, 'r')});
  const std::string scripts[] = {
      "{recording 1}\n" + file_token + "\n{wait 1.5}a{enter}\xE2\x95\x95{{}\r\n{snap s}{polls 3}b",
      std::string(70000, 'x') + "{esc}" + std::string(70000, 'y') + "{f12}",
  };
  for (const std::string& script : scripts) {
    std::string whole;
    for (const ScriptItem& item : parseKeyScript(script)) whole += describe(item) + "\n";
    KeyScriptReader reader(std::make_unique<Trickle>(script));
    // Checked first, then read again from the start.
    const ScriptSummary& summary = reader.check();
    EXPECT_EQ(summary.recording_version, script.starts_with("{recording") ? 1 : 0);
    std::string pieces;
    ScriptItem item;
    while (reader.next(item)) pieces += describe(item) + "\n";
    EXPECT_EQ(pieces, whole);
  }
  // A fault's line and column, as the writer of a keys file sees them.
  KeyScriptReader reader(std::make_unique<Trickle>("ab\n\xE2\x95\x95\r\nx{wait 1}{nope}"));
  try {
    reader.check();
    ADD_FAILURE() << "accepted";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 3u);
    EXPECT_EQ(e.column(), 10u);
    EXPECT_EQ(e.position(), 16u);
  }
}

// A recording's {file} tokens give back the file they were written for:
// any name the game can open, any length (the data up to 1024 bytes).
TEST(KeyScript, FileTokensGiveTheirFileBack) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(i * 7);
  const RecordedFile files[] = {
      {"REX", 0644, 50, bytes.substr(0, 50)},
      {".REX.password", 0600, 97, bytes.substr(3, 97)},
      {"SUB/MY DOG.{}", 0400, 0, ""},
      {"\x80\xFF%.x", 0, 3, bytes.substr(0, 3)},
      {"BIG", 0777, 1u << 30, bytes.substr(0, 1024)},
  };
  std::string script = recordingToken();
  for (const RecordedFile& f : files) {
    const std::string token = fileToken(f);
    SCOPED_TRACE(token.substr(0, 60));
    EXPECT_EQ(token.find_first_of(" \r\n{}", 6), token.find(' ', 6));  // one token, one line
    EXPECT_LE(token.size(), kMaxTokenChars);
    script += token + "\n";
  }
  EXPECT_EQ(fileToken(files[0]).substr(0, 17), "{file REX 644 50 ");
  EXPECT_EQ(fileToken(files[2]), "{file SUB/MY%20DOG.%7B%7D 400 0}");
  KeyScriptReader reader(script);
  const ScriptSummary& summary = reader.check();
  ASSERT_EQ(summary.files.size(), std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(summary.files[i], files[i]) << i;
}

// Recordings write keys with keyScriptToken: every key a front end can
// deliver must come back from the script as the same key, alone.
TEST(KeyScript, EveryKeyHasATokenThatGivesItBack) {
  std::vector<KeyEvent> keys = {{KK::Modifier, 0}};
  for (int code = 1; code < 256; ++code) keys.push_back({KK::Char, static_cast<uint8_t>(code)});
  for (int code = 0; code < 256; ++code) keys.push_back({KK::Extended, static_cast<uint8_t>(code)});
  for (const KeyEvent& key : keys) {
    const std::string token = keyScriptToken(key);
    SCOPED_TRACE(token + " for code " + std::to_string(key.code));
    const auto items = parseKeyScript(token);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Kind::Key);
    EXPECT_EQ(items[0].key.kind, key.kind);
    if (key.kind != KK::Modifier) {
      EXPECT_EQ(items[0].key.code, key.code);
    }
    // A recording has one key a line: no token may end with a line end.
    EXPECT_EQ(token.find_first_of("\r\n"), std::string::npos);
  }
  EXPECT_EQ(keyScriptToken({KK::Char, 'n'}), "n");
  EXPECT_EQ(keyScriptToken({KK::Char, 13}), "{enter}");
  EXPECT_EQ(keyScriptToken({KK::Char, 10}), "{code 10}");
  EXPECT_EQ(keyScriptToken({KK::Extended, 15}), "{ext 15}");
}

}  // namespace
}  // namespace woof
