// Key polling, line input and pauses on the fake front end's virtual clock.
#include <string>
#include <vector>

#include "console/line_input.h"
#include "tests/console_fixture.h"

namespace woof::test {
namespace {

// One PC clock tick in microseconds; pauses end on the nearest one.
constexpr double kTick = 65536.0 * 1000000.0 / 1193180.0;

// Extended keys come back as a zero byte followed by the key code, plain keys as the character
// itself. The modifier queued before 'Z' is passed over inside the fourth call rather than
// returned as an empty text, which would read as "no key". The counters confirm it: five calls
// make five polls, and the last one alone finds nothing.
TEST_F(ConsoleTest, PollKeyGivesOneAndTwoCharacterTexts) {
  fe.press('a', ms(0));
  fe.press(13, ms(0));
  fe.press(72, ms(0), KeyEvent::Kind::Extended);  // cursor up
  fe.press(0, ms(0), KeyEvent::Kind::Modifier);
  fe.press('Z', ms(0));
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "\r");
  // The explicit length is needed because a C string would end at the leading zero byte and
  // compare as empty. Code 72 is the character 'H'.
  EXPECT_EQ(con.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(con.pollKey(), "Z");  // a modifier gives no key
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(fe.polls, 5u);
  EXPECT_EQ(fe.empty_polls, 1u);
}

// A press stamped 10 ms stays invisible until the virtual clock reaches it. The wait counter
// staying at 0 shows that an empty poll returns at once instead of moving the clock forward.
TEST_F(ConsoleTest, PollKeyNeverWaitsForLaterPress) {
  fe.press('x', ms(10));
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(fe.waits, 0u);
  fe.now = ms(10);
  EXPECT_EQ(con.pollKey(), "x");
}

// ---- Pauses -------------------------------------------------------------------

TEST_F(ConsoleTest, PauseCountsClockTicks) {
  // Each length is rounded to the nearest whole tick of about 54.925 ms. One second is 18.2 ticks
  // and becomes 18, three seconds are 54.6 and become 55, so a pause can end slightly before or
  // after its nominal time.
  const std::vector<std::pair<int, int>> cases = {{1, 18}, {2, 36}, {3, 55}, {4, 73},
                                                  {5, 91}, {10, 182}};
  for (const auto& [seconds, ticks] : cases) {
    // Setting the clock back for each case keeps the rounding of one pause out of the next. The
    // tolerance of half a microsecond leaves room for rounding to a whole microsecond but not for
    // a tick too many.
    fe.now = ms(1000);
    con.pause(seconds);
    EXPECT_NEAR(fe.now - ms(1000), ticks * kTick, 0.5) << seconds << " s";
  }
}

// The pause ends at the moment of the press, 500 ms in, and leaves the key buffered. A caller can
// therefore cut a pause short and still read which key did it.
TEST_F(ConsoleTest, KeyDuringPauseEndsItAndStaysForNextPoll) {
  fe.now = ms(100);
  fe.press('1', ms(600));
  con.pause(2);
  EXPECT_EQ(fe.now, ms(600));
  EXPECT_EQ(con.pollKey(), "1");
  EXPECT_EQ(fe.stale_waits, 0u);
}

TEST_F(ConsoleTest, ExtendedKeyEndsPauseAndIsKept) {
  fe.press(59, ms(250), KeyEvent::Kind::Extended);
  con.pause(1);
  EXPECT_EQ(fe.now, ms(250));
  EXPECT_EQ(con.pollKey(), std::string("\0;", 2));
}

// Both presses happened before the pause began at 20 ms but nobody has polled them yet. The pause
// has to treat them as old by their time, not by whether they were read, and then runs its full 18
// ticks.
TEST_F(ConsoleTest, KeysAlreadyWaitingDoNotShortenPause) {
  fe.press('a', ms(0));
  fe.press('b', ms(5));
  fe.now = ms(20);
  con.pause(1);
  EXPECT_NEAR(fe.now, ms(20) + 18 * kTick, 0.5);
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "b");
}

// The key that ended the first pause is still unread when the second begins, so a pause that
// merely checked for a non-empty buffer would return immediately here.
TEST_F(ConsoleTest, KeyThatEndedOnePauseDoesNotEndTheNext) {
  fe.press('a', ms(100));
  con.pause(2);
  EXPECT_EQ(fe.now, ms(100));
  con.pause(1);
  EXPECT_NEAR(fe.now, ms(100) + 18 * kTick, 0.5);
  EXPECT_EQ(con.pollKey(), "a");
}

// An unread key does not satisfy even an untimed pause; it takes a fresh press. Afterwards the
// keys still come out in the order they were pressed.
TEST_F(ConsoleTest, NewPressEndsPauseWhileOlderKeyWaits) {
  fe.press('a', ms(0));
  fe.press('b', ms(3000));
  fe.now = ms(1);
  con.pause(0);
  EXPECT_EQ(fe.now, ms(3000));
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "b");
}

TEST_F(ConsoleTest, KeyBufferHoldsManyPressesWithoutLoss) {
  std::string typed;
  // The repeating alphabet makes a dropped or reordered press show up as a mismatch, not just as a
  // wrong length.
  for (int i = 0; i < 600; ++i) typed += static_cast<char>('a' + i % 26);
  fe.type(typed);
  std::string got;
  for (std::string k = con.pollKey(); !k.empty(); k = con.pollKey()) got += k;
  EXPECT_EQ(got, typed);
}

// A modifier wakes the pause but adds nothing to the key buffer, so a caller cannot assume that a
// pause cut short has left a key to read.
TEST_F(ConsoleTest, ModifierEndsPauseWithoutKey) {
  fe.press(0, ms(300), KeyEvent::Kind::Modifier);
  con.pause(3);
  EXPECT_EQ(fe.now, ms(300));
  EXPECT_EQ(con.pendingKeys(), 0u);
  EXPECT_EQ(con.pollKey(), "");
}

// Zero means no time limit, not a pause of no length: the clock runs a full minute until the press
// arrives.
TEST_F(ConsoleTest, PauseZeroWaitsForKeyOnly) {
  fe.press('q', ms(60000));
  con.pause(0);
  EXPECT_EQ(fe.now, ms(60000));
  EXPECT_EQ(con.pollKey(), "q");
  EXPECT_EQ(fe.ready_waits, 0u);  // a pause is not waiting for typed input
}

// One second ends after 18 ticks, near 989 ms. The press at 5000 ms must not be pulled in early,
// yet it must still be there once the clock gets that far.
TEST_F(ConsoleTest, PauseAfterTimeIgnoresLaterKey) {
  fe.press('k', ms(5000));
  con.pause(1);
  EXPECT_NEAR(fe.now, 18 * kTick, 0.5);
  EXPECT_EQ(con.pollKey(), "");
  fe.now = ms(5000);
  EXPECT_EQ(con.pollKey(), "k");
}

// ---- Line input -----------------------------------------------------------------

struct LineCase {
  const char* name;
  std::string typed;  // '\r' ends a line, '\b' is Backspace
  std::string result;
  int redos;
};

class ReadLineTest : public ConsoleTest, public ::testing::WithParamInterface<LineCase> {};

// Each rejected line prints the redo message once, so counting the rows that hold it gives the
// number of retries. The empty pending queue shows that the reader took every typed key, including
// those of the rejected lines.
TEST_P(ReadLineTest, ReturnsText) {
  const LineCase& c = GetParam();
  fe.type(c.typed);
  EXPECT_EQ(con.readLine("? "), c.result);
  int redos = 0;
  for (int r = 1; r < con.rows(); ++r) redos += row(r) == "Redo from start";
  EXPECT_EQ(redos, c.redos);
  EXPECT_TRUE(fe.pending.empty());
  EXPECT_EQ(fe.stale_waits, 0u);
}

// Editing comes before parsing: "a,\bb" has lost its comma by the time Enter arrives and is
// accepted as "ab". In the finished line a comma outside quotes forces a redo, while quotes
// protect both commas and outer spaces. An unclosed quote runs to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Console, ReadLineTest,
    ::testing::Values(LineCase{"Plain", "Rex\r", "Rex", 0},
                      LineCase{"SpacesTrimmed", "   word  \r", "word", 0},
                      LineCase{"InnerSpacesKept", "a b\r", "a b", 0},
                      LineCase{"Empty", "\r", "", 0},
                      LineCase{"CommaRedo", "a,b\rok\r", "ok", 1},
                      LineCase{"TwoRedos", ",\rx,\rfine\r", "fine", 2},
                      LineCase{"QuotedKeepsCommas", "\"x, y\"\r", "x, y", 0},
                      LineCase{"QuotedKeepsSpaces", "  \" a \"\r", " a ", 0},
                      LineCase{"UnclosedQuote", "\"to end, ok\r", "to end, ok", 0},
                      LineCase{"SpacesAfterQuote", "\"ab\"   \r", "ab", 0},
                      LineCase{"TextAfterQuoteRedo", "\"ab\"c\rd\r", "d", 1},
                      LineCase{"Backspace", "abc\b\bX\r", "aX", 0},
                      LineCase{"BackspaceOnEmptyIgnored", "\b\bhi\r", "hi", 0},
                      LineCase{"BackspaceRemovesComma", "a,\bb\r", "ab", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt fills columns 5 to 10 and the echo 11 to 13. Enter then breaks the line, so whatever
// prints next starts in column 1 of row 4.
TEST_F(ConsoleTest, ReadLineEchoesAndBreaksLine) {
  con.moveCursor(3, 5);
  fe.type("Rex\r");
  EXPECT_EQ(con.readLine("Name: "), "Rex");
  EXPECT_EQ(row(3), "    Name: Rex");
  EXPECT_EQ(con.cursorRow(), 4);
  EXPECT_EQ(con.cursorColumn(), 1);
}

// Row 2 stays blank because Enter already breaks the line before the redo message adds a break of
// its own. The prompt is then printed again in full.
TEST_F(ConsoleTest, RedoLayout) {
  fe.type("a,b\rok\r");
  EXPECT_EQ(con.readLine("Name: "), "ok");
  EXPECT_EQ(row(1), "Name: a,b");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "Name: ok");
  EXPECT_EQ(con.cursorRow(), 5);
}

TEST_F(ConsoleTest, PromptSkipsFitCheck) {
  con.setTextScreen(40, 25);
  con.moveCursor(2, 35);
  fe.type("\r");
  con.readLine("Password:");  // 9 characters, 6 cells left: wraps, not moved
  EXPECT_EQ(row(2), std::string(34, ' ') + "Passwo");
  EXPECT_EQ(row(3), "rd:");
}

// The mask affects the echo alone; the returned text is what was typed.
TEST_F(ConsoleTest, MaskEchoesMaskCharacter) {
  fe.type("s3cret\r");
  EXPECT_EQ(con.readLine("Password: ", '*'), "s3cret");
  EXPECT_EQ(row(1), "Password: ******");
}

TEST_F(ConsoleTest, EchoInCurrentColour) {
  con.setColour(10);
  fe.type("a\r");
  con.readLine("");
  EXPECT_EQ(con.cell(1, 1).colour, 10);
}

// "abc" fills columns 38 to 40 and "d" lands on row 2. The second Backspace must step back over
// the row edge to erase "c", so that X takes column 40.
TEST_F(ConsoleTest, BackspaceCrossesWrap) {
  con.setTextScreen(40, 25);
  con.moveCursor(1, 38);
  fe.type("abcd\b\bX\r");
  EXPECT_EQ(con.readLine(""), "abX");
  EXPECT_EQ(row(1), std::string(37, ' ') + "abX");
  EXPECT_EQ(row(2), "");
}

// The remembered place of the echo has to move up with the scroll. Going by row 24, Backspace
// would miss the "c" that now stands on row 23.
TEST_F(ConsoleTest, BackspaceFindsEchoAfterScroll) {
  con.setTextScreen(40, 25);
  con.moveCursor(24, 38);
  fe.type("abcd\b\bZ\r");
  EXPECT_EQ(con.readLine(""), "abZ");
  // The wrap before "d" scrolled "abc" up to row 23; Backspace found it there.
  EXPECT_EQ(row(23), std::string(37, ' ') + "abZ");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(con.cursorRow(), 24);
}

TEST_F(ConsoleTest, GraphicsReadLineKeepsGrid) {
  con.setGraphicsScreen();
  con.moveCursor(24, 1);
  fe.type("Lab\b\by\r");
  EXPECT_EQ(con.readLine("Breed: "), "Ly");
  EXPECT_EQ(row(23), "Breed: Ly");
}

TEST_F(ConsoleTest, MeaninglessKeysBeepAndAreIgnored) {
  fe.press('a', ms(0));
  fe.press(72, ms(0), KeyEvent::Kind::Extended);
  fe.press(27, ms(0));  // Escape
  fe.press(9, ms(0));   // Tab
  fe.press(0, ms(0), KeyEvent::Kind::Modifier);
  fe.press('b', ms(0));
  fe.press(13, ms(0));
  EXPECT_EQ(con.readLine(""), "ab");
  // The cursor key, Escape and Tab beep once each; the modifier is ignored silently.
  EXPECT_EQ(fe.beeps(), 3);
  EXPECT_EQ(row(1), "ab");
}

// A line holds 255 characters. The other 45 of the 300 are refused with a beep each, and Enter
// still works on a full line.
TEST_F(ConsoleTest, LineLengthIsLimited) {
  fe.type(std::string(300, 'x') + "\r");
  EXPECT_EQ(con.readLine("").size(), 255u);
  EXPECT_EQ(fe.beeps(), 45);
}

TEST_F(ConsoleTest, ReadLineTakesBufferedKeysFirst) {
  fe.type("ab", 0);
  fe.type("c\r", ms(500));
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.readLine(""), "bc");
  EXPECT_EQ(fe.now, ms(500));
  EXPECT_GT(fe.ready_waits, 0u);  // waited as ready for typed input
  EXPECT_EQ(fe.stale_waits, 0u);
}

// The cursor stands where the next typed character goes, only while keys
// are awaited: after the last column it is on the next line, and on the
// scrolling area's bottom row (whose wrap scrolls) in the last column.
TEST_F(ConsoleTest, LineInputCursorFollowsTheEcho) {
  EXPECT_FALSE(con.lineCursor());
  EXPECT_FALSE(con.lineCursorLit(0));
  EXPECT_EQ(con.nextCursorBlinkUs(0), kForever);
  con.setTextScreen(40, 25);
  struct Case {
    int row, col;        // where the prompt starts
    std::string keys;    // typed one a second
    std::vector<std::pair<int, int>> seen;  // the cursor at each wait
  };
  // In the first case the prompt fills columns 36 to 38, so waiting starts at 39. Typing "b" into
  // column 40 puts the cursor at row 2, column 1, and Backspace brings it back to 40. In the
  // second, "x" fills column 40 of row 24 and the cursor stays there, which adds no new position.
  for (const Case& c : {Case{1, 36, "ab\b\r", {{1, 39}, {1, 40}, {2, 1}, {1, 40}}},
                        Case{24, 37, "x\r", {{24, 40}}}}) {
    SCOPED_TRACE(c.keys);
    con.clearScreen();
    con.moveCursor(c.row, c.col);
    std::vector<std::pair<int, int>> seen;
    fe.on_wait = [&] {
      const auto at = con.lineCursor();
      ASSERT_TRUE(at);
      // The wait hook can run more than once between two keys, so a repeated position is recorded
      // once.
      if (seen.empty() || seen.back() != std::make_pair(at->row, at->column))
        seen.emplace_back(at->row, at->column);
    };
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      fe.press(static_cast<uint8_t>(c.keys[i]), fe.now + ms(1000.0 * (i + 1)));
    con.readLine("Hi:");
    // The hook captures `seen` by reference and must be detached before that vector goes out of
    // scope.
    fe.on_wait = nullptr;
    EXPECT_EQ(seen, c.seen);
    EXPECT_FALSE(con.lineCursor());
  }
}

// The blink runs on the game clock, lit first, 8 frames of 70 a second each way.
TEST_F(ConsoleTest, LineInputCursorBlinks) {
  const Micros half = Console::kCursorPhaseUs;
  // 8/70 of a second is 114285.7 microseconds, cut to a whole number. Even-numbered phases are lit
  // and odd ones dark, so 7 * half is dark.
  EXPECT_EQ(half, 114285);
  std::vector<std::pair<Micros, bool>> lit;
  fe.on_wait = [&] {
    for (Micros t : {Micros{0}, half - 1, half, 2 * half - 1, 2 * half, 7 * half})
      lit.emplace_back(t, con.lineCursorLit(t));
    EXPECT_EQ(con.nextCursorBlinkUs(0), half);
    // Exactly on a change, the answer is the following change, never the present moment, so a
    // caller sleeping until then always moves forward.
    EXPECT_EQ(con.nextCursorBlinkUs(half), 2 * half);
    EXPECT_EQ(con.nextCursorBlinkUs(3 * half + 5), 4 * half);
  };
  fe.press(13, ms(10));
  con.readLine("");
  const std::vector<std::pair<Micros, bool>> expected = {
      {0, true}, {half - 1, true}, {half, false}, {2 * half - 1, false}, {2 * half, true}, {7 * half, false}};
  ASSERT_GE(lit.size(), expected.size());
  EXPECT_EQ(std::vector(lit.begin(), lit.begin() + 6), expected);
  EXPECT_FALSE(con.lineCursorLit(0));
}

// A false result means the line must be typed again, and `text` then holds what was read before
// the fault. Leading tabs are skipped like spaces, but a trailing tab is kept, and after a closing
// quote it counts as stray text. A doubled quote is no escape: the second one closes the text, so
// "a""b" fails with "a".
TEST(ParseInputLine, HandlesTabsAndQuotes) {
  struct Case {
    std::string line, text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"\t \tx", "x", true},       {"x\t", "x\t", true},   {"\"\"", "", true},
      {"\"a\"\t", "a", false},     {",", "", false},      {"  ", "", true},
      {"a\"b\"", "a\"b\"", true},  {"\"a\"\"b\"", "a", false},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(parseInputLine(c.line, text), c.ok) << c.line;
    EXPECT_EQ(text, c.text) << c.line;
  }
}

}  // namespace
}  // namespace woof::test
