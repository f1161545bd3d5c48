/*
 * Plays scripted keys through newPetWizard and checks the screens it draws and the Game it leaves
 * behind. A WizardRun does the whole run in its constructor, so when a test starts looking the
 * wizard has either returned or run out of keys at a question. Scripts give the answers in the
 * order they are asked: breed, coat, eyes, name and {enter}, sex, auto-save, password and {enter},
 * then the confirmation. Scripts cut short on purpose leave the screen of the question they
 * stopped at, while finished ones capture an earlier screen with {snap}.
 */
#include <gtest/gtest.h>

#include <string>

#include "pet/password.h"
#include "tests/harness.h"

namespace woof {
namespace {

using test::Harness;

// Takes exactly 8 characters, so the padding spaces stay in the result: the name Rex reads back as
// Rex and five spaces.
std::string name8(const Game& g) { return std::string(g.Player.name.data(), 8); }

// Runs the wizard alone; a script that runs out before the confirmation's "y"
// leaves the wizard waiting, which ScriptEnded reports.
struct WizardRun {
  explicit WizardRun(const std::string& script, void (*setup)(Game&) = nullptr) : h(script) {
    // Has to come before the wizard starts, so that a test can plant values and see which ones the
    // wizard overwrites.
    if (setup) setup(h.game);
    try {
      next = newPetWizard(h.game);
      finished = true;
    } catch (const ScriptEnded&) {
    }
  }
  Harness h;
  // Stays false when ScriptEnded cuts the run short; next then still holds its initial End and
  // says nothing about the wizard.
  bool finished = false;
  Screen next = Screen::End;
};

struct Outcome {
  const char* breed;
  const char* colour;
  // The number stored in the pet record beside the colour word; each coat word has its own, such
  // as Black 8 and Blonde 14. The field eyes pairs with eyecolour in the same way.
  int16_t hair;
  const char* eyecolour;
  int16_t eyes;
  // Padded with spaces to 8 characters, because it is compared with both the raw name field and
  // savefile.
  const char* name;
  const char* sex;
  int16_t autosave;
};

struct ScriptCase {
  const char* what;
  const char* script;
  Outcome out;
};

// Reading a script: in 16224Ada, 1 picks Westie, 6 is no coat and restarts, then 2, 2 and 4 pick
// Labrador, White and Black eyes. A wrong key in the first three questions goes back to the breed,
// but a wrong sex or auto-save key goes back only to the name, so the breed, coat and eyes
// survive. In the {esc} case the sex is asked again too, and the later f replaces the m. The bare
// {enter} before the last key is a blank password.
const ScriptCase kScripts[] = {
    {"straight through", "111Rex{enter}my{enter}y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Rex     ", "Male", 1}},
    {"every other choice", "252Bonnie{enter}FN{enter}Y",
     {"Labrador", "Brown", 6, "Light Blue", 3, "Bonnie  ", "Female", 0}},
    {"last choices", "355Kim{enter}fn{enter}y",
     {"German Shepard", "Brown", 6, "Brown", 6, "Kim     ", "Female", 0}},
    {"wrong breed key starts again", "4{f1}{enter}343Ada{enter}my{enter}y",
     {"German Shepard", "Purple", 5, "Red", 4, "Ada     ", "Male", 1}},
    {"wrong coat key starts again and a new breed replaces the old", "16224Ada{enter}my{enter}y",
     {"Labrador", "White", 15, "Black", 0, "Ada     ", "Male", 1}},
    {"wrong eye key starts again", "110145Ada{enter}my{enter}y",
     {"Westie", "Purple", 5, "Brown", 6, "Ada     ", "Male", 1}},
    {"wrong sex key asks for the name again", "111Rex{enter}xMax{enter}my{enter}y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Max     ", "Male", 1}},
    {"wrong auto-save key asks for the name again", "111Rex{enter}m{esc}Rex{enter}fy{enter}y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Rex     ", "Female", 1}},
    {"name of 9 letters asked again, 8 letters taken", "111Abcdefghi{enter}Abcdefgh{enter}my{enter}y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Abcdefgh", "Male", 1}},
    {"name trimmed of spaces, also inside quotes", "111\"  Rex \"{enter}my{enter}y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Rex     ", "Male", 1}},
    {"no at the confirmation starts again, keeping nothing but new answers",
     "111Rex{enter}my{enter}n232Bo{enter}fn{enter}y",
     {"Labrador", "Blonde", 14, "Light Blue", 3, "Bo      ", "Female", 0}},
    {"another key at the confirmation redraws it", "111Rex{enter}my{enter}x{f2}Y",
     {"Westie", "Black", 8, "Dark Blue", 1, "Rex     ", "Male", 1}},
};

TEST(Wizard, TransitionsFollowTheKeys) {
  for (const ScriptCase& c : kScripts) {
    SCOPED_TRACE(c.what);
    WizardRun run(c.script);
    ASSERT_TRUE(run.finished);
    const Game& g = run.h.game;
    EXPECT_EQ(run.next, Screen::MainLoop);
    EXPECT_EQ(g.breed, c.out.breed);
    EXPECT_EQ(g.colour, c.out.colour);
    EXPECT_EQ(g.Player.hair, c.out.hair);
    EXPECT_EQ(g.eyecolour, c.out.eyecolour);
    EXPECT_EQ(g.Player.eyes, c.out.eyes);
    EXPECT_EQ(name8(g), c.out.name);
    // The save file takes the padded name, trailing spaces included.
    EXPECT_EQ(g.savefile, c.out.name);
    EXPECT_EQ(g.sex, c.out.sex);
    EXPECT_EQ(g.Player.autosave, c.out.autosave);
  }
}

TEST(Wizard, WrongKeysClearTheScreenBackToTheBreed) {
  // One wrong key for each of the three menus, plus a function key at the coat. The scripts end
  // right there, so the wizard is caught waiting at the redrawn breed menu.
  for (const char* script : {"4", "16", "110", "1{f1}"}) {
    SCOPED_TRACE(script);
    WizardRun run(script);
    ASSERT_FALSE(run.finished);
    EXPECT_EQ(run.h.row(1), "Create a new charater.");
    EXPECT_EQ(run.h.row(2), "Type of Dog: (1)Westie");
    // Blank because the coat menu has been wiped and the breed not yet answered again.
    EXPECT_EQ(run.h.row(5), "");
    EXPECT_EQ(run.h.row(20), "Type the wrong character to start again");
  }
}

TEST(Wizard, ChoicesAreEchoedInGreenOverTheirMenuWords) {
  WizardRun run("23");
  ASSERT_FALSE(run.finished);
  const Harness& h = run.h;
  EXPECT_EQ(h.row(3), "             (2)Labrador");
  EXPECT_EQ(h.row(7), "                      (3)Blonde");
  EXPECT_EQ(h.row(10), "Eye Colour: (1)Dark Blue (4)Black");
  EXPECT_EQ(h.row(11), "            (2)Light Blue(5)Brown");
  EXPECT_EQ(h.row(12), "            (3)Red");
  // Columns count from 1: 13 blanks and (2) fill columns 1 to 16, so Labrador covers 17 to 24.
  // Both ends of the word must be green, while the bracket at 16 keeps the menu's colour.
  EXPECT_EQ(h.console.cell(3, 17).colour, 2);
  EXPECT_EQ(h.console.cell(3, 24).colour, 2);
  EXPECT_EQ(h.console.cell(3, 16).colour, h.console.cell(2, 16).colour);
  EXPECT_EQ(h.console.cell(7, 26).colour, 2);
  // The word one row above the chosen coat, in the same column, must keep the menu colour.
  EXPECT_EQ(h.console.cell(6, 26).colour, 15);
  EXPECT_EQ(h.console.cell(10, 1).colour, 15);
}

TEST(Wizard, NameScreenAsksEachQuestionInTurn) {
  WizardRun run("111Rex{enter}my");
  ASSERT_FALSE(run.finished);
  const Harness& h = run.h;
  // The name questions run on an 80-column text screen, so the first sentence breaks in the middle
  // of a word after its 80th character.
  EXPECT_EQ(h.console.columns(), 80);
  EXPECT_EQ(h.console.rows(), 50);
  EXPECT_EQ(h.row(1),
            "Finally, what will you name you dog (Note: dogs name can't be longer than 8 lett");
  EXPECT_EQ(h.row(2), "ers.)");
  EXPECT_EQ(h.row(3), "Name(and then press enter):Rex");
  EXPECT_EQ(h.row(4), "Is it a male or female (M/F)");
  EXPECT_EQ(h.console.cell(5, 21).ch, 184);
  // The script stops after the auto-save answer, so the password question is the last thing asked.
  EXPECT_EQ(h.row(6), "Finally please enter a password(It can be left blank)and then press enter:");
}


TEST(Wizard, SpecialNames) {
  const struct {
    const char* name;
    int16_t injury, age;
  } cases[] = {{"injury", 1, 0}, {"Injury", 0, 0}, {"aged", 0, 98},
               {"\"aged  \"", 0, 98}, {"Aged", 0, 0}, {"agedx", 0, 0}};
  // The match is exact in case and length, but is made after quotes and outer spaces are removed:
  // the quoted aged with two trailing spaces still gives age 98, while Aged and agedx give 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardRun run(std::string("111") + c.name + "{enter}my{enter}y");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.h.game.Player.injury, c.injury);
    EXPECT_EQ(run.h.game.Player.age, c.age);
  }
}

TEST(Wizard, InjuryOutlivesTheNameThatGaveIt) {
  // Answering n restarts the questions but does not reset injury, so the second dog, Rex, inherits
  // the 1 set by the first name.
  WizardRun run("111injury{enter}my{enter}n111Rex{enter}my{enter}y");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(name8(run.h.game), "Rex     ");
  EXPECT_EQ(run.h.game.Player.injury, 1);
}


TEST(Wizard, EmptyPasswordIsAccepted) {
  WizardRun run("111Rex{enter}my{enter}y");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.h.game.password, "");
}

TEST(Wizard, ConfirmationSentenceWrapsByPieces) {
  // A piece that would pass column 40 moves to the next row whole. The first sentence reaches
  // column 38 with "called", so the 8-character name moves down. In the second, "Purple" ends at
  // column 27 and German would still fit, but the breed is one piece and the full German Shepard
  // would end at 42.
  const struct {
    const char* script;
    const char* rows[3];
  } cases[] = {
      {"111Rex{enter}my{enter}{snap c}y",
       {"So you want a Male Black Westie called", "Rex      with Dark Blue eyes.", "Picture:"}},
      {"342Rex{enter}fy{enter}{snap c}y",
       {"So you want a Female Purple", "German Shepard called Rex      with", "Light Blue eyes."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    WizardRun run(c.script);
    ASSERT_TRUE(run.finished);
    const std::string& screen = run.h.frontend.snaps().at("c").screen;
    std::string expected = "graphics 40x25\n";
    for (const char* row : c.rows) expected += std::string(row) + "\n";
    // Compares only the start of the snapshot, its mode line and first three rows, so what is
    // drawn further down is left to other checks.
    EXPECT_EQ(screen.substr(0, expected.size()), expected);
    EXPECT_NE(screen.find("\nY/N\n"), std::string::npos);
  }
}

TEST(Wizard, ConfirmationScreenLayout) {
  WizardRun run("111Rex{enter}my{enter}");
  ASSERT_FALSE(run.finished);
  const Console& c = run.h.console;
  EXPECT_EQ(c.mode(), Mode::Graphics);
  EXPECT_EQ(run.h.row(23), "Y/N");
  EXPECT_EQ(run.h.row(3), "Picture:");
  EXPECT_EQ(c.cell(1, 1).colour, 15);
  // The cursor waits at the start of the row below Y/N.
  EXPECT_EQ(c.cursorRow(), 24);
  EXPECT_EQ(c.cursorColumn(), 1);
}

TEST(Wizard, StartingValuesOnConfirmationOthersKept) {
  // Plants values that differ from the starting ones, so a field the wizard fails to set shows up.
  // Boredom, ball and level are planted to prove the opposite: they must come through untouched.
  WizardRun run("111Rex{enter}my{enter}y", [](Game& g) {
    g.Player = PetRecord{};
    g.Player.happiness = 3;
    g.Player.health = 5;
    g.Player.hunger = 50;
    g.Player.loneliness = 9;
    g.Player.bladder = 70;
    g.Player.money = 7;
    g.Player.boredom = 12;
    g.Player.ball = 2;
    g.Player.level = 4;
    g.dogfood = 9;
    g.bones = 9;
    g.treats = 9;
  });
  ASSERT_TRUE(run.finished);
  const Game& g = run.h.game;
  EXPECT_EQ(g.Player.happiness, 100);
  EXPECT_EQ(g.Player.health, 100);
  EXPECT_EQ(g.Player.hunger, 0);
  EXPECT_EQ(g.Player.loneliness, 0);
  EXPECT_EQ(g.Player.bladder, 0);
  EXPECT_EQ(g.Player.money, 500);
  EXPECT_EQ(g.dogfood, 2);
  EXPECT_EQ(g.bones, 1);
  EXPECT_EQ(g.treats, 1);
  EXPECT_EQ(g.icecream, 0);
  EXPECT_EQ(g.Player.boredom, 12);
  EXPECT_EQ(g.Player.ball, 2);
  EXPECT_EQ(g.Player.level, 4);
  EXPECT_EQ(g.Player.injury, 0);
  EXPECT_EQ(g.Player.age, 0);
}

TEST(Wizard, NamesThatCannotNameASaveFileAreAskedAgain) {
  // Covers forbidden characters, a name that is blank once trimmed, no name at all, and one letter
  // too many.
  for (const char* bad : {"a/b", "a*b", "\"   \"", "", "Abcdefghi"}) {
    SCOPED_TRACE(bad);
    WizardRun run(std::string("111") + bad + "{enter}");
    ASSERT_FALSE(run.finished);
    // A bare prompt with an empty row below it shows that the name was refused and the sex
    // question never appeared.
    EXPECT_EQ(run.h.row(3), "Name(and then press enter):");
    EXPECT_EQ(run.h.row(4), "");
    EXPECT_EQ(run.h.game.savefile, "");
  }
}

TEST(Wizard, PasswordIsMaskedAndKeptOnlyAsAHash) {
  WizardRun run("111Rex{enter}myse cret{snap typed}{enter}y");
  ASSERT_TRUE(run.finished);
  const std::string& typed = run.h.frontend.snaps().at("typed").screen;
  // The prompt is 74 characters long, so six of the seven stars fill columns 75 to 80 and the last
  // one wraps to the next row.
  EXPECT_NE(typed.find("and then press enter:******\n*\n"), std::string::npos) << typed;
  EXPECT_EQ(typed.find("cret"), std::string::npos);
  const Game& g = run.h.game;
  EXPECT_NE(g.password, "");
  EXPECT_EQ(g.password.find("cret"), std::string::npos);
  EXPECT_TRUE(verifyPassword(g.password, "se cret"));
  // The space is part of the password, so leaving it out must fail.
  EXPECT_FALSE(verifyPassword(g.password, "secret"));
}

}  // namespace
}  // namespace woof
