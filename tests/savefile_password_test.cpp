#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "fake_frontend.h"
#include "faulty_file_system.h"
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

TEST_F(PasswordFileTest, AnUnreadablePasswordFileIsAnError) {
  dir.mkdir(".REX.password");
  EXPECT_EQ(errorOf([&] { readPasswordHash(dir.fs(), "rex"); }), err::kPathFileAccess);
}

}  // namespace
}  // namespace woof
