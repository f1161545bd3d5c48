// A cell of chafa's symbols as the terminal gets it, in the console's
// colours.
#include "platform/terminal/chafa_picture.h"

#include <gtest/gtest.h>

namespace woof {
namespace {

TEST(ChafaCell, SymbolsAndColoursInTheConsolesColours) {
  constexpr int kWhite = 0xffffff, kBrown = 0xaa5500, kBlackRgb = 0x000000;
  struct Case {
    const char* what;
    char32_t symbol;
    // Colours are 0xRRGGBB and -1 stands for no colour; as a foreground over white it must come
    // out as console colour 0, black.
    int fg, bg;
    bool unicode;
    TermCell cell;
  };
  // Each expected cell is symbol, foreground, background, with the colours as console numbers:
  // brown is 6, white 15. The near colour 0xa05010 is 10, 5 and 16 away from brown in red, green
  // and blue and still gives 6. Brown on brown gives 6 twice.
  const Case cases[] = {
      {"a half block in two colours", U'\u2584', kBrown, kWhite, true, {U'\u2584', 6, 15}},
      {"a near colour: the nearest", U'\u2584', 0xa05010, kWhite, true, {U'\u2584', 6, 15}},
      {"a blank on a colour: a full block of it", U' ', kWhite, kBrown, true, {U'\u2588', 6, 6}},
      {"a full block its foreground", U'\u2588', kBrown, kWhite, true, {U'\u2588', 6, 6}},
      {"one colour twice: a full block", U'\u2584', kBrown, kBrown, true, {U'\u2588', 6, 6}},
      {"black twice: a blank", U'\u2584', kBlackRgb, kBlackRgb, true, {U' ', 0, 0}},
      {"no colour: black", U'\u2584', -1, kWhite, true, {U'\u2584', 0, 15}},
      {"without Unicode one colour is a blank on it", U'\u2588', kBrown, kWhite, false, {U' ', 6, 6}},
      {"without Unicode other symbols stay", U'/', kBrown, kBlackRgb, false, {U'/', 6, 0}},
  };
  for (const Case& k : cases) EXPECT_EQ(chafaCell(k.symbol, k.fg, k.bg, k.unicode), k.cell) << k.what;
}

}  // namespace
}  // namespace woof
