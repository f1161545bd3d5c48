#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fake_frontend.h"
#include "faulty_file_system.h"
#include "harness.h"
#include "pet/password.h"
#include "pet/savefile.h"
#include "savefile_fixture.h"

namespace woof {
namespace {

using test::errorOf;

TEST(Password, HashesAreSaltedAndVerifyOnlyTheirOwnText) {
  const std::string a = hashPassword("bone123");
  const std::string b = hashPassword("bone123");
  EXPECT_EQ(a.rfind("$argon2id$", 0), 0u) << a;
  EXPECT_EQ(a.find("bone123"), std::string::npos);
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_TRUE(verifyPassword(a, "bone123"));
  EXPECT_TRUE(verifyPassword(b, "bone123"));
  EXPECT_FALSE(verifyPassword(a, "bone124"));
  EXPECT_FALSE(verifyPassword(a, "Bone123"));
  EXPECT_FALSE(verifyPassword(a, ""));
}

TEST(Password, TheEmptyPasswordAndBrokenHashes) {
  EXPECT_EQ(hashPassword(""), "");
  EXPECT_TRUE(verifyPassword("", ""));
  EXPECT_FALSE(verifyPassword("", "x"));
  EXPECT_FALSE(verifyPassword("not a hash", "not a hash"));
  EXPECT_FALSE(verifyPassword(std::string(600, '$'), "x"));
}

class PasswordFileTest : public ::testing::Test {
 protected:
  PasswordFileTest() : console(frontend), g(console, dir.fs()) {
    g.Player.money = 500;
    std::memcpy(g.Player.name.data(), "Rex     ", 8);
    g.savefile = "Rex     ";
  }
  std::vector<uint8_t> image() const {
    const auto img = encodePet(g.Player);
    return {img.begin(), img.end()};
  }
  std::string text(const std::string& name) const {
    const auto b = dir.bytes(name);
    return {b.begin(), b.end()};
  }

  test::SaveDir dir;
  test::FakeFrontend frontend;
  Console console;
  Game g;
};

TEST_F(PasswordFileTest, ADogWithAPasswordGetsAPrivateHiddenFileBesideItsSave) {
  g.password = hashPassword("secret");
  savePet(g);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX", ".REX.password"}));
  EXPECT_EQ(dir.bytes("REX"), image());  // the save file itself is unchanged
  EXPECT_EQ(text(".REX.password"), g.password);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);
  EXPECT_EQ(dir.mode("REX"), 0600u);
  EXPECT_EQ(readPasswordHash(dir.fs(), "rex"), g.password);

  // In a sub-directory it sits beside the save file there.
  dir.mkdir("SUB");
  g.savefile = "sub/rex";
  savePet(g);
  EXPECT_TRUE(dir.exists("SUB/.REX.password"));
  EXPECT_EQ(readPasswordHash(dir.fs(), "SUB/REX"), g.password);
  EXPECT_EQ(passwordFilePath("SUB/REX"), "SUB/.REX.password");
}

// A password belongs to the dog that was given it: a save with none takes
// away the password file an older dog of the name left; a save with none
// when there never was one makes none.
TEST_F(PasswordFileTest, ASaveGivesTheFileThePasswordOfItsDogOrNone) {
  EXPECT_EQ(readPasswordHash(dir.fs(), "rex"), std::nullopt);
  g.password = hashPassword("secret");
  savePet(g);
  g.password.clear();
  g.Player.money = 9;
  savePet(g);
  EXPECT_EQ(dir.bytes("REX"), image());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  EXPECT_EQ(readPasswordHash(dir.fs(), "rex"), std::nullopt);
  g.savefile = "Fido";
  savePet(g);
  EXPECT_FALSE(dir.exists(".FIDO.password"));
}

TEST_F(PasswordFileTest, AFailedPasswordFileLeavesBothFilesAsTheyWere) {
  g.password = hashPassword("old");
  savePet(g);
  const std::vector<uint8_t> old_save = dir.bytes("REX");
  const std::string old_hash = text(".REX.password");

  g.Player.money = 7;
  g.password = hashPassword("new");
  using test::FsCall;
  const std::pair<FsCall, const char*> calls[] = {
      {FsCall::Open, ".REX.password.new"},
      {FsCall::Write, ".REX.password.new"},
      {FsCall::Sync, ".REX.password.new"},
      {FsCall::Rename, ".REX.password.new -> .REX.password"},
  };
  for (const auto& [call, path] : calls) {
    test::FaultyFileSystem faulty(dir.fs());
    test::FaultyFileSystem::Fault f;
    f.call = call;
    f.error = EIO;
    f.path = path;
    faulty.inject(f);
    test::GameOn on(g, faulty);
    EXPECT_GT(errorOf([&] { savePet(on); }), 0);
    EXPECT_EQ(dir.bytes("REX"), old_save);
    EXPECT_EQ(text(".REX.password"), old_hash);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX", ".REX.password"}));
  }
}

// No other user can read a hash at any moment: every file that holds one is
// made private by the call that creates it, whatever the umask, and an old
// readable one is made private at the next save.
TEST_F(PasswordFileTest, PasswordFilesArePrivateFromTheirFirstCall) {
  const mode_t old_umask = ::umask(0);
  test::FaultyFileSystem logged(dir.fs());
  test::GameOn on(g, logged);
  on.password = hashPassword("secret");
  savePet(on);
  ::umask(old_umask);
  int created = 0;
  for (const auto& call : logged.calls)
    if (call.kind == test::FsCall::Open && call.create &&
        call.path.find("password") != std::string::npos) {
      ++created;
      EXPECT_EQ(call.privacy, Privacy::Private) << call.path;
    }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(logged.count(test::FsCall::MakePrivate), 0);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);

  std::filesystem::permissions(dir.path(".REX.password"), std::filesystem::perms(0644));
  savePet(on);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);
}

// A password protects the dog in its folder; its bytes are for its owner's
// eyes only, or anyone could copy them into a folder of their own and load
// them there without it. A dog without one keeps the file's mode.
TEST_F(PasswordFileTest, ADogGivenAPasswordGetsAPrivateSaveFile) {
  // A umask that lets the group write: a dog's file is written by its owner
  // only all the same, or no later save would write into it.
  const mode_t old_umask = ::umask(002);
  savePet(g);
  EXPECT_EQ(dir.mode("REX"), 0644u);
  g.password = hashPassword("secret");
  savePet(g);
  EXPECT_EQ(dir.mode("REX"), 0600u);
  g.password.clear();
  std::filesystem::permissions(dir.path("REX"), std::filesystem::perms(0640));
  savePet(g);
  EXPECT_EQ(dir.mode("REX"), 0640u);

  // A new dog with a password is private from the call that makes it.
  test::FaultyFileSystem logged(dir.fs());
  test::GameOn on(g, logged);
  on.savefile = "Fido";
  on.password = hashPassword("secret");
  savePet(on);
  ::umask(old_umask);
  for (const auto& call : logged.calls)
    if (call.kind == test::FsCall::Open && call.create && call.path.rfind(".FIDO.new", 0) == 0) {
      EXPECT_EQ(call.privacy, Privacy::Private) << call.path;
    }
  EXPECT_EQ(dir.mode("FIDO"), 0600u);
}

// A password file that others may write (chmod 660 by hand, a stick's
// loose modes) is not dropped without a word: its password is asked for,
// the player is told why it is in doubt, and the next save makes it
// private again.
TEST_F(PasswordFileTest, APasswordFileOthersMayWriteIsStillAskedForAndMadePrivate) {
  g.password = hashPassword("secret");
  savePet(g);
  std::filesystem::permissions(dir.path(".REX.password"), std::filesystem::perms(0622));  // written, not read, by others
  const std::string doubt =
      ".REX.password: others may write it, so it may not be the owner's password; it is asked for all the "
      "same, and the next save makes the file private";
  test::Harness wrong("rex{enter}{enter}", dir.fs());
  EXPECT_EQ(loadGame(wrong.game), Screen::Goodbye);
  EXPECT_EQ(wrong.game.file_problems, std::vector<std::string>{doubt});
  test::Harness right("rex{enter}secret{enter}", dir.fs());
  ASSERT_EQ(loadGame(right.game), Screen::MainLoop);
  EXPECT_EQ(right.game.file_problems, std::vector<std::string>{doubt});
  savePet(right.game);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);
  EXPECT_EQ(text(".REX.password"), g.password);
  test::Harness after("rex{enter}secret{enter}", dir.fs());
  EXPECT_EQ(loadGame(after.game), Screen::MainLoop);
  EXPECT_TRUE(after.game.file_problems.empty());
}

// A protected dog and its password file that the owner's group may read
// are made private by the next save: the group may not copy the dog away
// from its password.
TEST_F(PasswordFileTest, ProtectedFilesTheGroupMayReadAreMadePrivateByTheNextSave) {
  g.password = hashPassword("secret");
  savePet(g);
  for (const char* name : {"REX", ".REX.password"})
    std::filesystem::permissions(dir.path(name), std::filesystem::perms(0640));
  savePet(g);
  EXPECT_EQ(dir.mode("REX"), 0600u);
  EXPECT_EQ(dir.mode(".REX.password"), 0600u);
}

// A password never changes unprotected: where its journal cannot be made
// (a full disk), the save stops before anything changed and says why.
TEST_F(PasswordFileTest, APasswordChangeWithoutItsJournalChangesNothing) {
  g.password = hashPassword("old");
  savePet(g);
  const std::vector<uint8_t> old_save = dir.bytes("REX");
  const std::string old_hash = text(".REX.password");
  g.Player.money = 7;
  g.password = hashPassword("new");
  // No room for the journal's bytes, or for its name in the folder (where
  // the password file would still fit).
  for (const bool name_only : {false, true}) {
    test::FaultyFileSystem full(dir.fs());
    if (name_only) {
      test::FaultyFileSystem::Fault f;
      f.call = test::FsCall::Open;
      f.error = ENOSPC;
      f.path = ".REX.journal";
      full.inject(f);
    } else {
      full.limitSpace(0);
    }
    test::GameOn on(g, full);
    std::string why;
    try {
      savePet(on);
    } catch (const GameError& e) {
      why = "error " + std::to_string(e.number()) + ": " + e.detail();
    }
    EXPECT_EQ(why.rfind(name_only ? "error 67: .REX.journal" : "error 61: .REX.journal", 0), 0u) << why;
    EXPECT_NE(why.find("; without it the password is not changed, nor the dog"), std::string::npos) << why;
    EXPECT_EQ(dir.bytes("REX"), old_save);
    EXPECT_EQ(text(".REX.password"), old_hash);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX", ".REX.password"}));
  }
}

// The owner's own password file of an older game (kept under the owner's
// name while the usual one was taken) goes once the usual one holds the
// new password: no file beside the dog keeps the old one.
TEST_F(PasswordFileTest, ANewPasswordRemovesTheOwnersOlderPasswordFile) {
  g.password = hashPassword("old");
  savePet(g);
  const std::string own = ".REX.password." + std::to_string(::geteuid());
  dir.put(own, dir.bytes(".REX.password"));
  std::filesystem::permissions(dir.path(own), std::filesystem::perms(0600));
  g.password = hashPassword("new");
  savePet(g);
  EXPECT_EQ(text(".REX.password"), g.password);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX", ".REX.password"}));
}

TEST_F(PasswordFileTest, AnUnreadablePasswordFileIsAnError) {
  dir.mkdir(".REX.password");
  EXPECT_EQ(errorOf([&] { readPasswordHash(dir.fs(), "rex"); }), err::kPathFileAccess);
}

}  // namespace
}  // namespace woof
