/*
 * Runs the quit and save menus with scripted keys and checks where each choice leads, what the
 * screen shows and whether the dog was saved. Most choices go through checkMenu, which takes the
 * menu as a function and a table row as the expectation. It copies the game's variables before the
 * run, so that the save file and the dog can be compared with what went in. Runs that may save
 * hold a temporary folder for as long as the file is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "pet/file_name.h"
#include "pet/savefile.h"
#include "tests/activities_util.h"

namespace woof::test {
namespace {

// The bytes of the dog's save file, empty when there is none.
std::vector<uint8_t> savedBytes(const Game& g) {
  // A missing file leaves the stream failed, so both iterators are at the end and the result is
  // empty, not an error.
  std::ifstream in(formFileName(g.savefile).path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copied into a vector so that it compares directly with savedBytes.
std::vector<uint8_t> imageOf(const PetRecord& p) {
  const auto image = encodePet(p);
  return {image.begin(), image.end()};
}

// The script is the menu's key followed, where it asks, by the answer. A question_row other than 0
// or 1 means that the question stands in that row of the 80-column menu screen.
struct MenuCase {
  const char* script;
  Screen next;
  bool saved;
  int question_row;  // 0: no question; 1: on a cleared 40-column screen
};

void checkMenu(Screen (*menu)(Game&), const MenuCase& c) {
  SCOPED_TRACE(c.script);
  InTempDir dir;
  Harness h(c.script);
  newDog(h.game);
  h.game.ticks = 77;
  h.game.Player.hunger = 40;
  h.console.setGraphicsScreen();
  // Copied before the menu runs, so a menu that changed the dog and then saved it would not match
  // its own changes.
  const GameVariables before = h.game;

  const Outcome out = runScreen(h, menu);

  EXPECT_EQ(out.next, c.next);
  // When nothing should be saved, the expected bytes are empty, which is what savedBytes gives
  // without a file.
  EXPECT_EQ(savedBytes(h.game), c.saved ? imageOf(before.Player) : std::vector<uint8_t>{});
  EXPECT_EQ(h.game.Player, before.Player);
  EXPECT_EQ(h.game.ticks, 77);
  if (c.question_row == 1) {
    EXPECT_EQ(h.console.columns(), 40);
    EXPECT_EQ(h.row(1), "Are you sure (y/n)");
    EXPECT_EQ(h.row(2), "");
  } else {
    EXPECT_EQ(h.console.columns(), 80);
    // Row 0 skips the text check, but the 80 columns are still required.
    if (c.question_row != 0) {
      EXPECT_EQ(h.row(c.question_row), "Are you sure (y/n)");
    }
  }
}

TEST(QuitMenu, ShowsItsFourChoicesWithTheLongLineWrapped) {
  Harness h("4");
  newDog(h.game);
  h.console.setGraphicsScreen();
  EXPECT_EQ(runScreen(h, quitMenu).next, Screen::MainLoop);
  EXPECT_EQ(h.console.columns(), 80);
  EXPECT_EQ(h.console.rows(), 25);
  EXPECT_EQ(h.row(1), "(1)Save and Quit");
  EXPECT_EQ(h.row(2), "(2)Just Quit");
  // The text breaks at exactly 80 characters, inside the word "last", and pushes the fourth choice
  // down to row 5.
  EXPECT_EQ(h.row(3),
            "(3)Return to mainmenu(restarts program)(you will lose what you have done since l");
  EXPECT_EQ(h.row(4), "ast save)");
  EXPECT_EQ(h.row(5), "(4)Don't Quit(go back to game)");
  EXPECT_EQ(h.console.cursorRow(), 6);
}

TEST(QuitMenu, ConfirmationsInEitherCase) {
  // Choice 1 saves only once y is given: 1n and 1x leave no file. Any of the tested keys that is
  // neither y nor n drops the question and leads back to the menu.
  const MenuCase cases[] = {
      {"1y", Screen::Goodbye, true, 1},      {"1Y", Screen::Goodbye, true, 1},
      {"1n", Screen::MainLoop, false, 1},    {"1N", Screen::MainLoop, false, 1},
      {"1x", Screen::QuitMenu, false, 1},    {"1{f1}", Screen::QuitMenu, false, 1},
      {"2y", Screen::Goodbye, false, 1},     {"2Y", Screen::Goodbye, false, 1},
      {"2n", Screen::MainLoop, false, 1},    {"2x", Screen::QuitMenu, false, 1},
      {"3y", Screen::Restart, false, 6},     {"3Y", Screen::Restart, false, 6},
      {"3n", Screen::MainLoop, false, 6},    {"3x", Screen::QuitMenu, false, 6},
      {"4", Screen::MainLoop, false, 0},     {"x", Screen::QuitMenu, false, 0},
      {"{enter}", Screen::QuitMenu, false, 0},
  };
  for (const MenuCase& c : cases) checkMenu(quitMenu, c);
}

// checkMenu looks only at the question's row here; this test adds that the menu above it is still
// there.
TEST(QuitMenu, RestartQuestionStaysOnTheMenuScreen) {
  Harness h("3n");
  newDog(h.game);
  runScreen(h, quitMenu);
  EXPECT_EQ(h.row(5), "(4)Don't Quit(go back to game)");
  EXPECT_EQ(h.row(6), "Are you sure (y/n)");
}

TEST(SaveMenu, ShowsItsFourChoices) {
  Harness h("3");
  newDog(h.game);
  h.console.setGraphicsScreen();
  EXPECT_EQ(runScreen(h, saveMenu).next, Screen::MainLoop);
  EXPECT_EQ(h.console.columns(), 80);
  EXPECT_EQ(h.row(1), "(1)Save and return to game");
  EXPECT_EQ(h.row(2), "(2)Save and quit");
  EXPECT_EQ(h.row(3), "(3)Don't save(return to game)");
  EXPECT_EQ(h.row(4), "(4)Load a game");
  EXPECT_EQ(h.console.cursorRow(), 5);
}

TEST(SaveMenu, ChoicesAndConfirmation) {
  // Choice 1 saves without asking, while choice 2 leaves no file unless the answer is y. Choice 4
  // only names the load screen as the next one; the dog stays as it was.
  const MenuCase cases[] = {
      {"1", Screen::MainLoop, true, 0},    {"2y", Screen::Goodbye, true, 1},
      {"2Y", Screen::Goodbye, true, 1},    {"2n", Screen::MainLoop, false, 1},
      {"2x", Screen::SaveMenu, false, 1},  {"3", Screen::MainLoop, false, 0},
      {"4", Screen::LoadGame, false, 0},   {"5", Screen::SaveMenu, false, 0},
      {"s", Screen::SaveMenu, false, 0},
  };
  for (const MenuCase& c : cases) checkMenu(saveMenu, c);
}

TEST(SaveMenu, SavedMessageEvenWithAutoSaveOn) {
  InTempDir dir;
  Harness h("1");
  newDog(h.game);
  h.game.Player.autosave = 1;
  const Outcome out = runScreen(h, saveMenu);
  EXPECT_EQ(out.seconds, 1);
  // Row 5 is the first one below the four choices.
  EXPECT_EQ(h.row(5), "SAVED!");
  EXPECT_EQ(savedBytes(h.game), imageOf(h.game.Player));
}

TEST(SaveMenu, FailedSaveShowsNoSavedMessage) {
  InTempDir dir;
  Harness h("1");
  newDog(h.game);
  h.game.savefile = "";
  // Called directly, with the error expected to leave the menu as a GameError.
  EXPECT_THROW(saveMenu(h.game), GameError);
  // The message may come only after the save has succeeded; shown earlier, it would already stand
  // in this row.
  EXPECT_EQ(h.row(5), "");
}

}  // namespace
}  // namespace woof::test
