// The load game screen and the error handler, driven through the headless
// harness in a save directory of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "pet/password.h"
#include "pet/savefile.h"
#include "savefile_fixture.h"
#include "tests/harness.h"

namespace woof {
namespace {

using test::Harness;

void nameDog(PetRecord& p, const char* name8) { std::memcpy(p.name.data(), name8, 8); }

// Rows `first`.. of the screen as one text, each row's trailing spaces gone.
std::string rows(const Harness& h, int first, int last) {
  std::string out;
  for (int r = first; r <= last; ++r) out += h.row(r) + "|";
  return out;
}

// Every written cell of rows `first`..`last` is red.
void expectRed(const Harness& h, int first, int last) {
  for (int r = first; r <= last; ++r)
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = h.console.cell(r, col);
      if (cell.ch != ' ') {
        EXPECT_EQ(cell.colour, 4) << "row " << r << " column " << col;
      }
    }
}

// A long message as the 80-column screen wraps it.
std::string wrapped(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += 80) {
    std::string line = text.substr(at, 80);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "|";
  }
  return out;
}

class ErrorHandlerTest : public ::testing::Test {
 protected:
  test::SaveDir dir;
};

TEST_F(ErrorHandlerTest, EachFatalNumberShowsItsRedLinesAndEnds) {
  const std::string general = "Sorry, an unexcepted fatal error has occured, goodbye.";
  const std::string no_dog = "Probably you have tried to load a dog that doesn't exist.";
  const std::pair<int16_t, std::string> cases[] = {
      {5,
       "Sorry, there was a problem with one or more of the varibles, please report and  say "
       "which part of the game you where in"},
      {6, general},
      {53, no_dog},
      {55, no_dog},
      {70,
       "Permission was denied during a loading or saving sequnce, please the savefile isn't "
       "currently being used by any other program."},
      {76, "Directory error please report"},
      {61, general},
      {-3, general},
  };
  for (const auto& [number, message] : cases) {
    Harness h("", dir.fs());
    // Whatever was on the screen before, the handler brings the 80 x 25 one.
    h.console.setGraphicsScreen();
    h.game.Player.money = 9;
    h.game.savefile = "Rex";
    EXPECT_EQ(errorHandler(h.game, number), Screen::End) << number;
    EXPECT_EQ(h.game.errnum, number);
    EXPECT_EQ(h.console.mode(), Mode::Text);
    EXPECT_EQ(h.console.columns(), 80);
    EXPECT_EQ(h.console.rows(), 25);
    const std::string shown = "An error has occured:|Error Number:" +
                              std::string(number < 0 ? "-" : " ") +
                              std::to_string(number < 0 ? -number : number) + "|" +
                              wrapped(message);
    const int last = 2 + static_cast<int>((message.size() + 79) / 80);
    EXPECT_EQ(rows(h, 1, last), shown) << number;
    EXPECT_EQ(h.row(last + 1), "") << number;
    expectRed(h, 1, last);
    // Nothing is saved on the way out.
    EXPECT_TRUE(dir.entries().empty()) << number;
  }
}

TEST_F(ErrorHandlerTest, NumberZeroSavesTheDogAndRestarts) {
  Harness h("", dir.fs());
  h.console.setTextScreen(80, 50);
  h.game.Player.age = 100;
  h.game.Player.autosave = 0;  // a birthday saves even so
  nameDog(h.game.Player, "Rex     ");
  h.game.savefile = "Rex     ";
  const double before = toMs(h.frontend.nowUs());
  EXPECT_EQ(errorHandler(h.game, 0), Screen::Restart);
  EXPECT_EQ(rows(h, 1, 6),
            "An error has occured:|Error Number: 0|Luckly it was non-fatal so:|"
            "So your dog will be saved, and you will be sent back to the main menu.|Saved!||");
  expectRed(h, 1, 5);
  EXPECT_GE(toMs(h.frontend.nowUs()) - before, 900.0);  // the one-second pause
  const auto img = encodePet(h.game.Player);
  EXPECT_EQ(dir.bytes("REX"), std::vector<uint8_t>(img.begin(), img.end()));
}

class LoadGameTest : public ::testing::Test {
 protected:
  // Saves a dog named Rex the way the game would.
  PetRecord saveRex(const std::string& password = "") {
    Harness h("", dir.fs());
    h.game.Player.hair = 14;
    h.game.Player.money = 321;
    h.game.Player.age = 42;
    h.game.Player.reserved2 = -5;
    nameDog(h.game.Player, "Rex     ");
    h.game.savefile = "Rex     ";
    h.game.password = hashPassword(password);
    savePet(h.game);
    return h.game.Player;
  }

  test::SaveDir dir;
};

TEST_F(LoadGameTest, ASavedDogLoadsAndHandsOverToTheMainLoop) {
  const PetRecord rex = saveRex();
  Harness h("rex{enter}", dir.fs());
  h.game.dogfood = 3;  // a load leaves the game variables alone
  h.game.ticks = 77;
  EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
  EXPECT_EQ(h.game.Player, rex);
  EXPECT_EQ(h.game.savefile, "Rex     ");
  EXPECT_EQ(h.game.dogfood, 3);
  EXPECT_EQ(h.game.ticks, 77);
  EXPECT_EQ(rows(h, 1, 5),
            "Load Game|Please type in the name of the dog you want to load(it must exist)|"
            "and press enter:rex|Enter the password:||");
  EXPECT_EQ(h.console.cursorRow(), 5);
  EXPECT_EQ(h.console.cursorColumn(), 1);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

TEST_F(LoadGameTest, TheNextSaveGoesToTheNameInsideTheRecord) {
  const PetRecord rex = saveRex();
  dir.put("BUDDY", dir.bytes("REX"));
  std::filesystem::remove(dir.path("REX"));
  Harness h("buddy{enter}", dir.fs());
  EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
  EXPECT_EQ(h.game.Player, rex);
  savePet(h.game);
  EXPECT_EQ(dir.bytes("REX"), dir.bytes("BUDDY"));
}

TEST_F(LoadGameTest, FailedLoadsEndInTheHandlerAndCreateNothing) {
  struct Case {
    const char* script;
    const char* typed;
    const char* number_row;
    const char* message;
  };
  const Case cases[] = {
      {"fido{enter}", "fido", "Error Number: 53",
       "Probably you have tried to load a dog that doesn't exist."},
      {"{enter}", "", "Error Number: 52", "Sorry, an unexcepted fatal error has occured, goodbye."},
      {"sub/rex{enter}", "sub/rex", "Error Number: 76", "Directory error please report"},
      {"../rex{enter}", "../rex", "Error Number: 64",
       "Sorry, an unexcepted fatal error has occured, goodbye."},
  };
  for (const Case& c : cases) {
    Harness h(c.script, dir.fs());
    EXPECT_EQ(h.run(Screen::LoadGame), 0) << c.script;
    // The handler does not clear the screen: it is already 80 x 25.
    EXPECT_EQ(h.row(3), std::string("and press enter:") + c.typed) << c.script;
    EXPECT_EQ(h.row(4), "An error has occured:") << c.script;
    EXPECT_EQ(h.row(5), c.number_row) << c.script;
    EXPECT_EQ(h.row(6), c.message) << c.script;
    expectRed(h, 4, 6);
    EXPECT_TRUE(dir.entries().empty()) << c.script;
  }
}

TEST_F(LoadGameTest, AProtectedDogAsksForItsPasswordWithStars) {
  const PetRecord rex = saveRex("bone");
  const std::optional<std::string> hash = readPasswordHash(dir.fs(), "REX");
  ASSERT_TRUE(hash);
  Harness h("rex{enter}bone{enter}", dir.fs());
  EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
  EXPECT_EQ(h.game.Player, rex);
  EXPECT_EQ(h.game.password, *hash);  // later saves keep the protection
  EXPECT_EQ(h.row(4), "Enter the password:         ****");
  EXPECT_EQ(h.screen().find("bone"), std::string::npos);

  savePet(h.game);
  EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), hash);
}

TEST_F(LoadGameTest, AWrongPasswordSaysSoAndSaysGoodbye) {
  saveRex("bone");
  Harness h("rex{enter}Bone{enter}", dir.fs());
  h.game.Player.money = 5;
  const double before = toMs(h.frontend.nowUs());
  EXPECT_EQ(loadGame(h.game), Screen::Goodbye);
  EXPECT_EQ(h.row(5), "PASSWORD WRONG!!!");
  EXPECT_GE(toMs(h.frontend.nowUs()) - before, 1900.0);
  EXPECT_TRUE(h.game.password.empty());

  // Through the dispatcher the run ends on the goodbye screen.
  Harness full("rex{enter}x{enter}", dir.fs());
  EXPECT_EQ(full.run(Screen::LoadGame), 0);
  EXPECT_EQ(full.row(1), "Goodbye...");
}

// An unprotected dog loads without a question even when this run's dog had
// a password, and does not take that password over.
TEST_F(LoadGameTest, AnUnprotectedDogLoadsWithoutAQuestion) {
  const PetRecord rex = saveRex();
  Harness h("rex{enter}", dir.fs());
  h.game.password = hashPassword("earlier dog");
  EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
  EXPECT_EQ(h.game.Player, rex);
  EXPECT_TRUE(h.game.password.empty());
  savePet(h.game);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

// The password goes with the dog, not with the file name: a copy of a
// protected dog under another name asks for that dog's password, since its
// record sends every later save to the protected dog's file; a file with a
// password of its own asks for it and takes it along to the record's name.
TEST_F(LoadGameTest, APasswordFollowsTheDogToTheNameInItsRecord) {
  const PetRecord rex = saveRex("bone");
  const std::optional<std::string> hash = readPasswordHash(dir.fs(), "REX");
  dir.put("BAK", dir.bytes("REX"));  // cp REX BAK
  {
    Harness h("bak{enter}guess{enter}", dir.fs());
    EXPECT_EQ(loadGame(h.game), Screen::Goodbye);
    EXPECT_EQ(h.row(5), "PASSWORD WRONG!!!");
  }
  {
    Harness h("bak{enter}bone{enter}", dir.fs());
    EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
    EXPECT_EQ(h.game.Player, rex);
    EXPECT_EQ(h.game.password, *hash);
    savePet(h.game);
    EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), hash);
  }

  // BAK protected on its own, its record naming an unprotected Rex.
  std::filesystem::remove(dir.path(".REX.password"));
  dir.put(".BAK.password", std::vector<uint8_t>(hash->begin(), hash->end()));
  Harness h("bak{enter}bone{enter}", dir.fs());
  EXPECT_EQ(loadGame(h.game), Screen::MainLoop);
  savePet(h.game);
  EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), hash);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);
}

}  // namespace
}  // namespace woof
