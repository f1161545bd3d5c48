/*
 * Runs the option changer alone on one or two scripted keys, then compares the next screen, the
 * console cells and the pet record. The first key picks a menu line, the second a colour. Each
 * test calls newDog, then sets the fields it cares about, and calls fromTheStore before runScreen.
 * A purchase or Quit leads to the main loop; the autosave switch, a refusal or an unlisted key
 * leads back to the changer.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/activities_util.h"

namespace woof::test {
namespace {

// Reads the cells as they are, so \xB8 stays one byte and trailing spaces are kept, which
// Harness::row would remove. Rows and columns count from 1.
std::string cellText(const Console& c, int row, int col, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += static_cast<char>(c.cell(row, col + i).ch);
  return s;
}

// The store's screen the changer is entered from.
void fromTheStore(Harness& h) {
  h.console.setTextScreen(80, 25);
  h.console.setColour(15);
}

TEST(OptionChanger, ShowsNameColoursAndAutoSave) {
  Harness h("4");
  newDog(h.game);
  h.game.Player.hair = 14;
  h.game.Player.eyes = 0;
  fromTheStore(h);

  EXPECT_EQ(runScreen(h, optionChanger).next, Screen::MainLoop);

  const Console& c = h.console;
  EXPECT_EQ(cellText(c, 1, 1, 35), "Welcome to the Option Changer 2000\xB8");
  // The name is shown padded to 8 characters: Rex and five spaces.
  EXPECT_EQ(cellText(c, 2, 1, 31), "(1)Respray Rex     's Hair $500");
  EXPECT_EQ(cellText(c, 3, 1, 37), "(2)Felt tip over Rex     's eyes $400");
  EXPECT_EQ(cellText(c, 4, 1, 27), "(3)Change AutoSave\xB8 option.");
  EXPECT_EQ(cellText(c, 5, 1, 39), "(4)Quit          Hair Colour Eye Colour");
  EXPECT_EQ(cellText(c, 6, 1, 16), "Current Choices:");
  EXPECT_EQ(cellText(c, 6, 41, 13), "AutoSave\xB8:Yes");
  EXPECT_EQ(cellText(c, 7, 1, 10), "          ");
  EXPECT_EQ(c.cursorRow(), 7);
  EXPECT_EQ(c.cell(1, 1).colour, 15);
  // Hair Colour fills columns 18 to 28 and Eye Colour starts at 30, so these cells test both ends
  // of the first label and the start of the second.
  EXPECT_EQ(c.cell(5, 18).colour, 14) << "the coat colour";
  EXPECT_EQ(c.cell(5, 28).colour, 14);
  EXPECT_EQ(c.cell(5, 30).colour, 0) << "black eyes cannot be seen";
  EXPECT_EQ(c.cell(6, 41).colour, 15);
}

TEST(OptionChanger, AutoSaveSwitchIsFreeAndShowsTheNewWord) {
  const struct {
    int before;
    const char* word_before;
    // Only 1 counts as on. 0, 2 and -1 all read as No and become 1, so the switch is not a plain
    // negation.
    int after;
  } cases[] = {{1, "Yes", 0}, {0, "No", 1}, {2, "No", 1}, {-1, "No", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    Harness h("3");
    newDog(h.game);
    h.game.Player.autosave = static_cast<int16_t>(c.before);
    h.game.ticks = 8;
    fromTheStore(h);
    const Outcome out = runScreen(h, optionChanger);
    EXPECT_EQ(out.next, Screen::OptionChanger);
    EXPECT_EQ(out.seconds, 0);
    // The screen is drawn before the key is read, so it still has the word from before the switch.
    // Padding to 14 also checks the cells after it: one blank after Yes, two after No.
    std::string shown = std::string("AutoSave\xB8:") + c.word_before;
    shown.resize(14, ' ');
    EXPECT_EQ(cellText(h.console, 6, 41, 14), shown);
    EXPECT_EQ(h.game.Player.autosave, c.after);
    EXPECT_EQ(h.game.Player.money, 500);
    EXPECT_EQ(h.game.ticks, 8);
  }
}

TEST(OptionChanger, BuyingAColourEndsTheDay) {
  // Hair costs 500 and eyes 400, and having exactly the price is enough: 500 - 500 leaves 0. The
  // second digit is a place in the menu, not a colour code: hair choice 3 stores 14, eye choice 4
  // stores 0.
  const struct {
    const char* script;
    int money;
    int hair, eyes, money_after;
    const char* first_choice;
  } cases[] = {
      {"13", 500, 14, 1, 0, "(1)Black"},
      {"11", 900, 8, 1, 400, "(1)Black"},
      {"15", 500, 6, 1, 0, "(1)Black"},  // the colour it already has, still charged
      {"22", 400, 6, 3, 0, "(1)Dark Blue"},
      {"24", 1000, 6, 0, 600, "(1)Dark Blue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Harness h(c.script);
    newDog(h.game);
    h.game.Player.money = static_cast<int16_t>(c.money);
    h.game.ticks = 8;
    fromTheStore(h);
    const Outcome out = runScreen(h, optionChanger);
    EXPECT_EQ(out.next, Screen::MainLoop);
    EXPECT_EQ(out.seconds, 0);
    EXPECT_EQ(h.row(7), "Please choose a new colour.");
    EXPECT_EQ(h.row(8), c.first_choice);
    // The five choices take rows 8 to 12, so the menu must end here.
    EXPECT_EQ(h.row(13), "");
    EXPECT_EQ(h.game.Player.hair, c.hair);
    EXPECT_EQ(h.game.Player.eyes, c.eyes);
    EXPECT_EQ(h.game.Player.money, c.money_after);
    // The day is ended by filling the count from 8, not by spending seconds.
    EXPECT_EQ(h.game.ticks, kDayLength);
  }
}

TEST(OptionChanger, ColourMenusListTheirChoices) {
  // The x picks no colour, so the menu is left on the screen to be read.
  Harness coat("1x");
  newDog(coat.game);
  fromTheStore(coat);
  runScreen(coat, optionChanger);
  const char* coat_lines[] = {"(1)Black", "(2)White", "(3)Blonde", "(4)Purple", "(5)Brown"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(coat.row(8 + i), coat_lines[i]);

  Harness eyes("2x");
  newDog(eyes.game);
  fromTheStore(eyes);
  runScreen(eyes, optionChanger);
  const char* eye_lines[] = {"(1)Dark Blue", "(2)Light Blue", "(3)Red", "(4)Black", "(5)Brown"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(eyes.row(8 + i), eye_lines[i]);
}

TEST(OptionChanger, UnlistedColourKeyChargesNothing) {
  for (const char* script : {"16", "10", "2a", "2{f1}"}) {
    SCOPED_TRACE(script);
    Harness h(script);
    newDog(h.game);
    // Enough for either purchase, so a lack of money cannot be what stops the charge.
    h.game.Player.money = 1000;
    h.game.ticks = 8;
    fromTheStore(h);
    const PetRecord before = h.game.Player;
    EXPECT_EQ(runScreen(h, optionChanger).next, Screen::OptionChanger);
    EXPECT_EQ(h.game.Player, before);
    EXPECT_EQ(h.game.ticks, 8);
  }
}

TEST(OptionChanger, OneDollarShortShowsTheGreenRefusal) {
  // Each amount is one below its price, and the script has no colour key because the money is
  // checked before the menu is shown.
  for (const auto& [script, money] : {std::pair{"1", 499}, std::pair{"2", 399}}) {
    SCOPED_TRACE(script);
    Harness h(script);
    newDog(h.game);
    h.game.Player.money = static_cast<int16_t>(money);
    fromTheStore(h);
    const PetRecord before = h.game.Player;
    const Outcome out = runScreen(h, optionChanger);
    EXPECT_EQ(out.next, Screen::OptionChanger);
    EXPECT_EQ(out.seconds, 2);
    EXPECT_EQ(h.row(1), "You do not have enough money");
    EXPECT_EQ(h.row(2), "") << "the colour menu is not shown";
    EXPECT_EQ(h.console.cell(1, 1).colour, 2);
    // The green is used for the message only; the text colour is back to 15 afterwards.
    EXPECT_EQ(h.console.textColour(), 15);
    EXPECT_EQ(h.game.Player, before);
  }
}

TEST(OptionChanger, OtherKeysRedraw) {
  for (const char* key : {"5", "0", "q", "{up}"}) {
    SCOPED_TRACE(key);
    Harness h(key);
    newDog(h.game);
    fromTheStore(h);
    const PetRecord before = h.game.Player;
    EXPECT_EQ(runScreen(h, optionChanger).next, Screen::OptionChanger);
    EXPECT_EQ(h.game.Player, before);
  }
}

TEST(OptionChanger, ColourCodeNoTextScreenShowsFallsBackToWhite) {
  Harness h("4");
  newDog(h.game);
  // Both codes lie outside 0 to 15 and are drawn as 15, while a valid 0 stays black.
  h.game.Player.hair = 200;  // from a save file changed by other means
  h.game.Player.eyes = -3;
  fromTheStore(h);
  EXPECT_EQ(runScreen(h, optionChanger).next, Screen::MainLoop);
  EXPECT_EQ(h.console.cell(5, 18).colour, 15);
  EXPECT_EQ(h.console.cell(5, 30).colour, 15);
}

}  // namespace
}  // namespace woof::test
