/*
 * Runs the credits on a fake frontend whose clock jumps at each wait, so about 35 seconds of
 * pauses pass without real delay. One table of expected lines serves both the check of the final
 * screen and the check of the pause after each line. The last test adds key presses and compares
 * the total time again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "pet/file_system.h"
#include "tests/activities_util.h"
#include "tests/fake_frontend.h"

namespace woof::test {
namespace {

// Each entry is the number of leading spaces and the text after them. Blank entries count too,
// since each takes a row on the screen.
const std::pair<int, const char*> kCredits[36] = {
    {36, "Credits"},
    {35, "For TBW's"},
    {33, "Woofingtale +"},
    {0, ""},
    {29, "Programmer & Designer:"},
    {34, "Quendrow"},
    {20, ""},
    {30, "Special Thanks to:"},
    {0, ""},
    {34, "Palmerick"},
    {33, "Sorrelind"},
    {34, "For research"},
    {0, ""},
    {30, "And for beta testing"},
    {34, "Palmerick"},
    {34, "Quendrow"},
    {31, "Quendrow(My Dad)"},
    {0, ""},
    {32, "This program has"},
    {26, "at least 1,300 lines of code."},
    {0, ""},
    {31, "Finally thanks to "},
    {33, "Nightquill"},
    {24, "for helping to fix file problems."},
    {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""},
    {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""}, {0, ""},
};

// Strips trailing spaces only; the indentation stays and is part of what the tests compare. An
// entry of 20 spaces and no text becomes an empty string.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string creditLine(int n) {  // 1-based, as it stands on the screen
  return trimmed(std::string(kCredits[n - 1].first, ' ') + kCredits[n - 1].second);
}

TEST(Credits, RollUpFromTheBottomAndLeaveTheLastRowBlank) {
  Harness h("");
  h.console.setTextScreen(40, 50);  // the title's screen
  // A colour other than the 15 expected below, so the colour checks can't pass on a leftover
  // setting.
  h.console.setColour(3);
  const double start = toMs(h.frontend.nowUs());

  credits(h.game);

  EXPECT_EQ(std::lround((toMs(h.frontend.nowUs()) - start) / 1000.0), 35) << "35 one-second pauses";
  EXPECT_EQ(h.console.columns(), 80);
  EXPECT_EQ(h.console.rows(), 43);
  // Line 1 started on row 40; the 34 line breaks from row 42 on scrolled
  // every line up, leaving line n on row n + 5.
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(h.row(row), "") << row;
  for (int n = 1; n <= 36; ++n) EXPECT_EQ(h.row(n + 5), creditLine(n)) << "line " << n;
  EXPECT_EQ(h.row(42), "");
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(h.console.cell(43, col).ch, ' ') << col;
  }
  EXPECT_EQ(h.console.cell(6, 37).colour, 15);
  EXPECT_EQ(h.console.cell(29, 25).colour, 15);
}

// Records how long the game waited after each line it printed.
struct PauseLog : FakeFrontend {
  struct Wait {
    uint64_t version;
    std::string line;  // the row above the cursor: the line just printed
    double ms;
  };
  const Console* console = nullptr;
  std::vector<Wait> waits;

  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    const Micros before = now;
    FakeFrontend::waitUntil(deadline_us, until_key, ready);
    // An unchanged version means nothing was printed since the last wait, so this wait extends the
    // same pause and is added to it.
    if (!waits.empty() && waits.back().version == console->version()) {
      waits.back().ms += toMs(now - before);
      return;
    }
    std::string line;
    for (int col = 1; col <= console->columns(); ++col)
      line += static_cast<char>(console->cell(console->cursorRow() - 1, col).ch);
    waits.push_back({console->version(), trimmed(line), toMs(now - before)});
  }
};

TEST(Credits, PauseAfterEveryLineButTheTwoMarked) {
  PauseLog log;
  Console console(log);
  log.console = &console;
  NativeFileSystem files;
  Game g(console, files);

  credits(g);

  std::vector<std::pair<std::string, long>> expected;
  for (int n = 1; n <= 36; ++n) {
    // Leaves 34 lines, 33 with one second and one with two, which gives the 35 seconds of the
    // first test.
    if (n == 18 || n == 36) continue;
    expected.emplace_back(creditLine(n), n == 17 ? 2 : 1);
  }
  std::vector<std::pair<std::string, long>> seen;
  // Waits under half a second are not counted as pauses.
  for (const auto& w : log.waits)
    if (w.ms >= 500) seen.emplace_back(w.line, std::lround(w.ms / 1000.0));
  EXPECT_EQ(seen, expected);
}

TEST(Credits, KeysShortenThePausesAndStayInTheBuffer) {
  Harness h("{wait 0.1}a{wait 0.1}b");
  const double start = toMs(h.frontend.nowUs());
  credits(h.game);
  // Two pauses of 0.1 s instead of 1 s leave 35 - 1.8 = 33.2 seconds, which rounds to 33.
  EXPECT_EQ(std::lround((toMs(h.frontend.nowUs()) - start) / 1000.0), 33)
      << "two pauses cut short after 0.1 s";
  EXPECT_EQ(h.console.pollKey(), "a");
  EXPECT_EQ(h.console.pollKey(), "b");
}

}  // namespace
}  // namespace woof::test
