// The title sequence, the main menu and goodbye, played through the
// headless front end.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/harness.h"

namespace woof {
namespace {

// One PC clock tick: pauses last whole ticks (36 for 2 s, 18 for 1 s).
constexpr double kTickMs = 65536.0 * 1000.0 / 1193180.0;
constexpr double kTitleMs = 36 * kTickMs;       // the maker's line
constexpr double kMenuMs = kTitleMs + 4 * 18 * kTickMs;  // and the four boxes

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(TitleScreen, QuitSaysGoodbyeAfterTheTitleAndEnds) {
  test::Harness h("q");
  EXPECT_EQ(h.run(), 0);
  const auto screen = lines(h.screen());
  ASSERT_EQ(screen.size(), 26u);
  EXPECT_EQ(screen[0], "text 80x25");
  EXPECT_EQ(screen[1], "Goodbye...");
  for (std::size_t i = 2; i < screen.size(); ++i) EXPECT_EQ(screen[i], "") << i;
  // 2 s of maker's line, four 1 s boxes, a key at the menu, 2 s of goodbye.
  ASSERT_EQ(h.frontend.presses().size(), 1u);
  EXPECT_NEAR(toMs(h.frontend.presses()[0].time_us), kMenuMs, 1);
  EXPECT_NEAR(toMs(h.frontend.nowUs()), kMenuMs + kTitleMs, 1);
  EXPECT_EQ(h.game.daylength, 400000);
}

TEST(TitleScreen, DrawsTheMakersLineTheBoxAndTheMenu) {
  test::Harness h("{wait 1}{snap maker}");
  EXPECT_EQ(h.run(), 3);  // the script ends at the menu
  EXPECT_NEAR(toMs(h.frontend.nowUs()), kMenuMs, 1);

  const auto maker = lines(h.frontend.snaps().at("maker").screen);
  ASSERT_EQ(maker.size(), 26u);
  EXPECT_EQ(maker[0], "text 80x25");
  EXPECT_EQ(maker[12], std::string(26, ' ') + "Tollerbyworks Presents...");

  EXPECT_EQ(h.console.columns(), 40);
  EXPECT_EQ(h.console.rows(), 50);
  const char* box[] = {"*****************", "*               *", "* Woofingtale + *",
                       "*   Ver 1.5.6   *", "*****************"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h.row(18 + i), std::string(11, ' ') + box[i]);
    for (int col = 12; col <= 28; ++col) EXPECT_EQ(h.console.cell(18 + i, col).colour, 4);
  }
  // The 39-character menu line does not fit after column 5, so it moves on.
  EXPECT_EQ(h.row(35), "");
  EXPECT_EQ(h.row(36), "(N)ew Game (L)oad Game (C)redits (Q)uit");
  EXPECT_EQ(h.console.cell(36, 1).colour, 15);
  EXPECT_EQ(lines(h.screen()).size(), 51u);
}

TEST(TitleScreen, MenuKeysInEitherCase) {
  const struct {
    const char* script;
    Screen next;
  } cases[] = {
      {"n", Screen::NewPetWizard}, {"N", Screen::NewPetWizard}, {"l", Screen::LoadGame},
      {"L", Screen::LoadGame},     {"c", Screen::Restart},      {"C", Screen::Restart},
      {"q", Screen::Goodbye},      {"Q", Screen::Goodbye},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    test::Harness h(c.script);
    EXPECT_EQ(titleScreen(h.game), c.next);
  }
}

TEST(TitleScreen, OtherKeysAreReadAndIgnoredWithoutRedraw) {
  // Extended keys whose scan codes are the letters C, Q and H, a digit,
  // Escape and a lone Shift: none is a choice.
  test::Harness h("{snap menu}x1{f9}{pgdn}{up}{esc}{shift}{snap after}q");
  h.frontend.setStateSource([&h] { return std::to_string(h.console.version()); });
  EXPECT_EQ(titleScreen(h.game), Screen::Goodbye);
  const auto& snaps = h.frontend.snaps();
  EXPECT_EQ(snaps.at("menu").state, snaps.at("after").state);
  EXPECT_EQ(snaps.at("menu").screen, snaps.at("after").screen);
  EXPECT_EQ(h.frontend.presses().size(), 8u);
  EXPECT_EQ(h.console.pendingKeys(), 0u);
}

TEST(TitleScreen, CreditsLeadBackToTheTitleWithItsTune) {
  test::Harness h("cq");
  EXPECT_EQ(h.run(), 0);
  EXPECT_EQ(h.frontend.soundLog().size(), 2 * 34u);
  EXPECT_EQ(h.row(1), "Goodbye...");
}

TEST(TitleScreen, TitleTunePlaysInTheBackground) {
  test::Harness h("q");
  ASSERT_EQ(h.run(), 0);
  const int freqs[] = {131, 247,  220,  131,  247,  220,  262,  494, 440,
                       2093, 2093, 3951, 3951, 3520, 3520, 7040, 7040};
  const auto& log = h.frontend.soundLog();
  ASSERT_EQ(log.size(), 34u);
  double first = 0;
  for (int k = 0; k < 17; ++k) {
    double tone_at = 0, silence_at = 0;
    int hz = 0;
    char tone_ms[16] = {}, silence_ms[16] = {};
    ASSERT_EQ(std::sscanf(log[2 * k].c_str(), "%lf tone %d Hz %15s ms background", &tone_at, &hz,
                          tone_ms),
              3)
        << log[2 * k];
    EXPECT_TRUE(log[2 * k].ends_with(" background")) << log[2 * k];
    ASSERT_EQ(std::sscanf(log[2 * k + 1].c_str(), "%lf silence %15s ms background", &silence_at,
                          silence_ms),
              2)
        << log[2 * k + 1];
    EXPECT_TRUE(log[2 * k + 1].ends_with(" background")) << log[2 * k + 1];
    EXPECT_EQ(hz, freqs[k]) << k;
    EXPECT_STREQ(tone_ms, "244.6");
    EXPECT_STREQ(silence_ms, "33.5");
    if (k == 0) first = tone_at;
    // 95 + 13 units of 2.5746 ms per note, back to back from the tune's start.
    EXPECT_NEAR(tone_at, first + k * 108 * 2.5746, 0.15) << k;
    EXPECT_NEAR(silence_at, tone_at + 244.6, 0.15) << k;
  }
  EXPECT_EQ(log[0].substr(0, 6), "1977.3");
}

TEST(TitleScreen, TimingOfScriptedKeysAgainstThePauses) {
  {
    // A timed key inside the first pause ends it; it waits in the buffer
    // through the box pauses, which run in full, and the menu takes it.
    test::Harness h("{wait 0.5}q");
    EXPECT_EQ(h.run(), 0);
    EXPECT_NEAR(toMs(h.frontend.nowUs()), 500 + 4 * 18 * kTickMs + kTitleMs, 1);
  }
  {
    // Ignored keys at the menu, then one after a hundred empty polls.
    test::Harness h("x{polls 100}q");
    EXPECT_EQ(h.run(), 0);
    const auto& p = h.frontend.presses();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(toMs(p[0].time_us), kMenuMs, 1);
    EXPECT_EQ(p[1].time_us - p[0].time_us, 101 * kPollCostUs);
  }
  {
    // Snaps do not end a pause; a patient snap waits for the menu.
    test::Harness h("{wait 3}{snap box}{snap menu}{wait 1}q");
    EXPECT_EQ(h.run(), 0);
    EXPECT_DOUBLE_EQ(toMs(h.frontend.snaps().at("box").time_us), 3000);
    const double menu = toMs(h.frontend.snaps().at("menu").time_us);
    EXPECT_NEAR(menu, kMenuMs, 1);
    EXPECT_DOUBLE_EQ(toMs(h.frontend.presses()[0].time_us), menu + 1000);
    EXPECT_NE(h.frontend.snaps().at("box").screen.find("* Woofingtale + *"), std::string::npos);
  }
}

}  // namespace
}  // namespace woof
