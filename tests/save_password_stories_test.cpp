// Who can load a dog, told as the players would live it, through the real
// screens: a family's new dog after the protected one, a player who forgot
// the password and starts over, a copy to which two passwords apply, and a
// copy made to get round a password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pet/password.h"
#include "pet/savefile.h"
#include "tests/faulty_file_system.h"
#include "tests/harness.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using test::Harness;

class PasswordStories : public ::testing::Test {
 protected:
  // A new Rex from the new-dog questions with `password`, saved from the
  // save menu.
  void makeRex(const std::string& password, const char* coat = "1") {
    Harness h(std::string("n1") + coat + "1Rex{enter}my" + password + "{enter}y81", dir.fs());
    ASSERT_EQ(h.run(), 3);
    ASSERT_EQ(h.game.Player.hair, coat[0] == '1' ? 8 : 15) << h.screen();
  }
  // Loads `name` on the load screen typing `answers` (each ending in
  // {enter}); true when it hands over to the dog's screen.
  bool load(const std::string& name, const std::string& answers, int* questions = nullptr) {
    Harness h(name + "{enter}" + answers, dir.fs());
    const Screen next = loadGame(h.game);
    if (questions) {
      *questions = 0;
      for (int r = 1; r <= 25; ++r) *questions += h.row(r).rfind("Enter the password:", 0) == 0;
    }
    return next == Screen::MainLoop;
  }
  void copy(const std::string& from, const std::string& to) { dir.put(to, dir.bytes(from)); }

  test::SaveDir dir;
};

TEST_F(PasswordStories, ANewDogWithoutAPasswordAfterAProtectedOneLoadsWithoutOne) {
  makeRex("old");
  makeRex("", "2");  // the child's new Rex, no password
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  EXPECT_TRUE(load("rex", ""));
}

TEST_F(PasswordStories, AForgottenPasswordGivesWayToTheNewDogsOwn) {
  makeRex("forgotten");
  makeRex("fresh", "2");
  int questions = 0;
  EXPECT_FALSE(load("rex", "forgotten{enter}", &questions));
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(load("rex", "fresh{enter}"));
}

// BAK is a copy of Rex with a password of its own: each applies, and each
// is asked for, BAK's first.
TEST_F(PasswordStories, ACopyWithTwoPasswordsAsksForEachInTurn) {
  makeRex("rexs");
  copy("REX", "BAK");
  const std::string bak = hashPassword("baks");
  dir.put(".BAK.password", std::vector<uint8_t>(bak.begin(), bak.end()));
  std::filesystem::permissions(dir.path(".BAK.password"), std::filesystem::perms(0600));
  int questions = 0;
  EXPECT_TRUE(load("bak", "baks{enter}rexs{enter}", &questions));
  EXPECT_EQ(questions, 2);
  EXPECT_FALSE(load("bak", "rexs{enter}baks{enter}"));
  EXPECT_FALSE(load("bak", "baks{enter}baks{enter}"));
}

// BAK is a copy of Rex that carries its own copy of Rex's password file:
// one password, one question.
TEST_F(PasswordStories, ACopyWithItsOwnCopyOfThePasswordFileAsksOnce) {
  makeRex("rexs");
  copy("REX", "BAK");
  copy(".REX.password", ".BAK.password");
  std::filesystem::permissions(dir.path(".BAK.password"), std::filesystem::perms(0600));
  int questions = 0;
  EXPECT_TRUE(load("bak", "rexs{enter}", &questions));
  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(load("bak", "guess{enter}"));
}

// A password change cut short, and the folder then copied (a backup put
// back, a move to a new disk): the copy's journal proves nothing of a file
// with another identity. Cut short between the password file and the
// record, the dog it holds is the old one, and so the old password opens it
// again; cut short once the record was on the disk, it is the new dog,
// which keeps the new password.
TEST_F(PasswordStories, APasswordChangeCutShortThenTheFolderCopiedKeepsThePasswordOfItsRecord) {
  struct Case {
    const char* what;
    test::FsCall dies_at;
    std::string dies_on;
    const char* opens;
    const char* refused;
    bool short_old = false;  // the old dog's file 20 bytes long
  };
  const Case cases[] = {
      {"before the record", test::FsCall::Write, "REX", "old", "new"},
      {"after the record, before its journal went", test::FsCall::Remove, ".REX.journal", "new", "old"},
      // The new record begins as the short old one did: still the new dog.
      {"after the record over a short old dog", test::FsCall::Remove, ".REX.journal", "new", "old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.clear();
    makeRex("old");
    if (c.short_old) std::filesystem::resize_file(dir.path("REX"), 20);
    {
      test::FaultyFileSystem dying(dir.fs());
      test::FaultyFileSystem::Fault f;
      f.call = c.dies_at;
      f.path = c.dies_on;
      f.crash = true;
      dying.inject(f);
      Harness h("", dying);
      h.game.Player = decodePet(dir.bytes("REX").data(), dir.bytes("REX").size());
      ++h.game.Player.age;
      h.game.savefile = "Rex";
      h.game.password = hashPassword("new");
      EXPECT_THROW(savePet(h.game), test::SimulatedCrash);
    }
    // Each file copied, as cp -r does: new files (made while the old ones
    // are there, so none can take an old one's identity), the same bytes.
    for (const std::string& name : dir.entries()) {
      dir.put(name + ".copy", dir.bytes(name));
      std::filesystem::permissions(dir.path(name + ".copy"), std::filesystem::status(dir.path(name)).permissions());
    }
    for (const std::string& name : dir.entries())
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".copy") == 0)
        std::filesystem::rename(dir.path(name), dir.path(name.substr(0, name.size() - 5)));
    EXPECT_FALSE(load("rex", std::string(c.refused) + "{enter}"));
    EXPECT_TRUE(load("rex", std::string(c.opens) + "{enter}"));
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX", ".REX.password"}));
  }
}

// A copy without a password file still sends every save to Rex's file, so
// it asks for Rex's password.
TEST_F(PasswordStories, ACopyWithoutThePasswordFileStillAsksForIt) {
  makeRex("rexs");
  copy("REX", "BAK");
  EXPECT_FALSE(load("bak", "{enter}"));
  EXPECT_FALSE(load("bak", "guess{enter}"));
  EXPECT_TRUE(load("bak", "rexs{enter}"));
}

}  // namespace
}  // namespace woof
