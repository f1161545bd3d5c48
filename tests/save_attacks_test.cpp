// What a folder of dogs from someone else can hold, through the real file
// system: links leading out of it (or anywhere) in place of the save file,
// of a folder in its name and of every file kept beside it, pipes, and
// directories in place of each file. No save or load ever reads, writes or
// creates anything outside the folder, and each gives a clear number.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/game_error.h"
#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/faulty_file_system.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kSaves = -1;  // the operation succeeds

// The game's folder "game" and a folder beside it that it must never touch.
class Folders {
 public:
  Folders() : game_(tmp_.file("game")), outside_(tmp_.file("outside")) {
    fs::create_directory(game_);
    fs::create_directory(outside_);
    put(outside_ + "/VICTIM", Bytes(64, 0x77));
    fs::permissions(outside_ + "/VICTIM", fs::perms(0644));
  }

  std::string in(const std::string& name) const { return game_ + "/" + name; }
  const std::string& game() const { return game_; }

  static void put(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  static Bytes bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Everything outside, with its bytes and mode.
  std::map<std::string, std::pair<Bytes, unsigned>> outside() const {
    std::map<std::string, std::pair<Bytes, unsigned>> out;
    for (const auto& e : fs::recursive_directory_iterator(outside_))
      out[e.path().string()] = {bytes(e.path().string()),
                                static_cast<unsigned>(fs::status(e.path()).permissions())};
    return out;
  }
  // Every entry of the game's folder, links as links; but the dog's lock
  // file, which stays once a game has locked the dog.
  std::map<std::string, fs::file_type> entries() const {
    std::map<std::string, fs::file_type> out;
    for (const auto& e : fs::recursive_directory_iterator(game_))
      if (!test::SaveDir::isLockFile(e.path().filename().string()))
        out[fs::relative(e.path(), game_).string()] = e.symlink_status().type();
    return out;
  }

 private:
  test::TempDir tmp_{"woof-attack"};
  std::string game_;
  std::string outside_;
};

Bytes record(const char* name8, int16_t age) {
  PetRecord p{};
  std::memcpy(p.name.data(), name8, 8);
  p.age = age;
  p.money = 100;
  const auto image = encodePet(p);
  return {image.begin(), image.end()};
}

Bytes encodeBytes(const Game& g) {
  const auto image = encodePet(g.Player);
  return {image.begin(), image.end()};
}

struct Attack {
  const char* what;
  std::function<void(const Folders&)> arrange;
  const char* name;      // the save file's name, as the record holds it
  bool with_password;    // the game holds a password for the dog
  int16_t save;          // the number a save gives, or kSaves
  int16_t load;          // the number a load gives, or kSaves
};

void link(const char* target, const Folders& f, const std::string& name) {
  fs::create_symlink(target, f.in(name));
}
void oldRex(const Folders& f) { Folders::put(f.in("REX"), record("Rex     ", 7)); }

TEST(SaveAttacks, NothingOutsideTheFolderIsEverTouched) {
  const Attack attacks[] = {
      {"a folder link out, to a file there",
       [](const Folders& f) { link("../outside", f, "L"); }, "L/VICTIM", false,
       err::kPathNotFound, err::kPathNotFound},
      {"a folder link out, to a new file",
       [](const Folders& f) { link("../outside", f, "L"); }, "L/NEW", false, err::kPathNotFound,
       err::kPathNotFound},
      {"a folder link that stays inside",
       [](const Folders& f) {
         fs::create_directory(f.in("SUB"));
         Folders::put(f.in("SUB/REX"), record("Rex     ", 7));
         link("SUB", f, "L");
       },
       "L/REX", false, err::kPathNotFound, err::kPathNotFound},
      {"a folder link by an absolute path",
       [](const Folders& f) { fs::create_symlink(fs::path(f.game()).parent_path() / "outside", f.in("L")); },
       "L/VICTIM", false, err::kPathNotFound, err::kPathNotFound},
      {"the save file a link out", [](const Folders& f) { link("../outside/VICTIM", f, "REX"); },
       "REX", false, err::kPathFileAccess, err::kPathFileAccess},
      {"the save file a dangling link out",
       [](const Folders& f) { link("../outside/NEW", f, "REX"); }, "REX", false,
       err::kPathFileAccess, err::kPathFileAccess},
      {"the save file a link to another dog",
       [](const Folders& f) {
         Folders::put(f.in("BUDDY"), record("Buddy   ", 3));
         link("BUDDY", f, "REX");
       },
       "REX", false, err::kPathFileAccess, err::kPathFileAccess},
      {"the journal a link out",
       [](const Folders& f) {
         oldRex(f);
         link("../outside/VICTIM", f, ".REX.journal");
       },
       "REX", false, kSaves, kSaves},
      {"the password file a link out, no password in the game",
       [](const Folders& f) {
         oldRex(f);
         link("../outside/VICTIM", f, ".REX.password");
       },
       "REX", false, err::kPathFileAccess, kSaves},
      {"the password file a link out, a password in the game",
       [](const Folders& f) {
         oldRex(f);
         link("../outside/VICTIM", f, ".REX.password");
       },
       "REX", true, err::kPathFileAccess, kSaves},
      {"the password's new file a link out",
       [](const Folders& f) {
         oldRex(f);
         link("../outside/VICTIM", f, ".REX.password.new");
       },
       "REX", true, kSaves, kSaves},
      {"the save file a pipe",
       [](const Folders& f) { ASSERT_EQ(mkfifo(f.in("REX").c_str(), 0666), 0); }, "REX", false,
       err::kPathFileAccess, err::kPathFileAccess},
      {"the journal a pipe",
       [](const Folders& f) {
         oldRex(f);
         ASSERT_EQ(mkfifo(f.in(".REX.journal").c_str(), 0666), 0);
       },
       "REX", false, kSaves, kSaves},
      {"the save file a directory", [](const Folders& f) { fs::create_directory(f.in("REX")); },
       "REX", false, err::kPathFileAccess, err::kPathFileAccess},
      {"the journal a directory",
       [](const Folders& f) {
         oldRex(f);
         fs::create_directory(f.in(".REX.journal"));
       },
       "REX", false, kSaves, kSaves},
      // No load could read the dog's password there, so no save says it
      // is done (the load screen's refusal is tested below). A journal name
      // taken by anything else is not the dog's: the save uses its own.
      {"the password file a directory, no password in the game",
       [](const Folders& f) {
         oldRex(f);
         fs::create_directory(f.in(".REX.password"));
       },
       "REX", false, err::kPathFileAccess, kSaves},
      {"the password file a directory, a password in the game",
       [](const Folders& f) {
         oldRex(f);
         fs::create_directory(f.in(".REX.password"));
       },
       "REX", true, err::kPathFileAccess, kSaves},
      // A name taken by anything is passed by for one nobody could take.
      {"the password's new file a directory",
       [](const Folders& f) {
         oldRex(f);
         fs::create_directory(f.in(".REX.password.new"));
       },
       "REX", true, kSaves, kSaves},
      // Anyone could change or empty it at any time: no dog goes into it.
      {"the save file one others may write",
       [](const Folders& f) {
         oldRex(f);
         fs::permissions(f.in("REX"), fs::perms(0666));
       },
       "REX", false, err::kPathFileAccess, kSaves},
      {"a folder in the name that is a file",
       [](const Folders& f) { Folders::put(f.in("SUB"), Bytes(3, 1)); }, "SUB/REX", false,
       err::kPathNotFound, err::kPathNotFound},
  };

  for (const Attack& a : attacks) {
    for (const bool saving : {true, false}) {
      const std::string where = std::string(a.what) + (saving ? ", saving" : ", loading");
      Folders f;
      a.arrange(f);
      const auto outside_before = f.outside();
      const auto entries_before = f.entries();
      const Bytes rex_before = fs::is_regular_file(fs::symlink_status(f.in("REX")))
                                   ? Folders::bytes(f.in("REX"))
                                   : Bytes();

      NativeFileSystem files(f.game(), 200);
      test::FakeFrontend fe;
      Console console(fe);
      Game g(console, files);
      g.savefile = a.name;
      std::memcpy(g.Player.name.data(), "Rex     ", 8);
      g.Player.age = 8;
      if (a.with_password) g.password = "$argon2id$v=19$m=65536,t=2,p=1$hash";
      const int got = test::errorOf([&] { saving ? savePet(g) : loadPet(g); });
      EXPECT_EQ(got, saving ? a.save : a.load) << where;

      EXPECT_EQ(f.outside(), outside_before) << where;
      if (got == kSaves && saving) {
        const Bytes now = Folders::bytes(f.in(a.name));
        EXPECT_EQ(Bytes(now.begin(), now.begin() + 50), encodeBytes(g)) << where;
      } else {
        // A refusal changes nothing at all in the folder.
        EXPECT_EQ(f.entries(), entries_before) << where;
        if (!rex_before.empty()) {
          EXPECT_EQ(Folders::bytes(f.in("REX")), rex_before) << where;
        }
      }
    }
  }
}

// The load screen reads the password file beside the dog: one that is a
// link, a pipe or a directory is refused rather than followed or taken as
// "no password".
TEST(SaveAttacks, APasswordFileThatIsNoPlainFileIsRefused) {
  const std::function<void(const Folders&)> cases[] = {
      [](const Folders& f) { link("../outside/VICTIM", f, ".REX.password"); },
      [](const Folders& f) { link("../outside/NONE", f, ".REX.password"); },
      [](const Folders& f) { ASSERT_EQ(mkfifo(f.in(".REX.password").c_str(), 0600), 0); },
      [](const Folders& f) { fs::create_directory(f.in(".REX.password")); },
  };
  for (const auto& arrange : cases) {
    Folders f;
    oldRex(f);
    arrange(f);
    const auto outside_before = f.outside();
    NativeFileSystem files(f.game());
    EXPECT_EQ(test::errorOf([&] { readPasswordHash(files, "rex"); }), err::kPathFileAccess);
    EXPECT_EQ(f.outside(), outside_before);
  }
}

// With the usual name another user's, the dog's password is under the
// owner's own name: a link, pipe or directory of the owner's there is
// refused too, never taken as "no password". Needs root, to make a file of
// another user.
TEST(SaveAttacks, APasswordFileAtTheOwnersOwnNameThatIsNoPlainFileIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  Folders f;
  oldRex(f);
  Folders::put(f.in(".REX.password"), {'x'});
  ASSERT_EQ(chown(f.in(".REX.password").c_str(), 65534, 65534), 0);
  fs::create_directory(f.in(".REX.password." + std::to_string(geteuid())));
  NativeFileSystem files(f.game());
  EXPECT_EQ(test::errorOf([&] { readPasswordHash(files, "rex"); }), err::kPathFileAccess);
}

// Errors 70 and 75 keep their texts on the screen; the line the window and
// the terminal print on standard error names the file and the reason.
TEST(SaveAttacks, EachRefusalNamesTheFileAndTheReason) {
  struct Case {
    const char* what;
    std::function<void(const Folders&)> arrange;
    int16_t number;
    const char* line;
  };
  const Case cases[] = {
      {"the save file a link", [](const Folders& f) { link("../outside/VICTIM", f, "REX"); },
       err::kPathFileAccess, "error 75: REX: a link, which the game never follows"},
      {"the password file a directory",
       [](const Folders& f) {
         oldRex(f);
         fs::create_directory(f.in(".REX.password"));
       },
       err::kPathFileAccess, "error 75: .REX.password: no plain file"},
      {"the save file a pipe", [](const Folders& f) { ASSERT_EQ(mkfifo(f.in("REX").c_str(), 0666), 0); },
       err::kPathFileAccess, "error 75: REX: no plain file"},
      {"the save file one others may write",
       [](const Folders& f) {
         oldRex(f);
         fs::permissions(f.in("REX"), fs::perms(0664));
       },
       err::kPathFileAccess, "error 75: REX: others may write it, so the dog is not saved into it"},
  };
  for (const Case& c : cases) {
    Folders f;
    c.arrange(f);
    NativeFileSystem files(f.game(), 200);
    test::Harness h("81", files);
    std::memcpy(h.game.Player.name.data(), "Rex     ", 8);
    h.game.savefile = "Rex";
    h.game.password = "$argon2id$v=19$m=65536,t=2,p=1$hash";
    h.run(Screen::MainLoop);
    EXPECT_NE(h.screen().find("Error Number: " + std::to_string(c.number)), std::string::npos) << c.what;
    EXPECT_EQ(h.game.file_problems, std::vector<std::string>{c.line}) << c.what;
  }

  // Another game of the player's holding the dog.
  Folders f;
  oldRex(f);
  const int held = ::open(f.in(".REX.lock").c_str(), O_RDONLY | O_CREAT, 0600);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  NativeFileSystem files(f.game(), 50);
  test::Harness h("81", files);
  std::memcpy(h.game.Player.name.data(), "Rex     ", 8);
  h.game.savefile = "Rex";
  h.run(Screen::MainLoop);
  ::close(held);
  EXPECT_NE(h.screen().find("Error Number: 70\nPermission was denied"), std::string::npos) << h.screen();
  EXPECT_EQ(h.game.file_problems, std::vector<std::string>{"error 70: REX: locked by another game"});
}

// Whoever may read a dog may lock its file, for ever: that stops no game.
// The games of the player take turns on a file only the player can open,
// found by reading the folder when the usual name does not count (here a
// lock file others may read, and so lock too).
TEST(SaveAttacks, OnlyThePlayersOwnLockFileMakesAGameWait) {
  Folders f;
  oldRex(f);
  const int reader = ::open(f.in("REX").c_str(), O_RDONLY);
  ASSERT_EQ(flock(reader, LOCK_EX), 0);
  const int loose = ::open(f.in(".REX.lock").c_str(), O_RDONLY | O_CREAT, 0600);
  fchmod(loose, 0644);
  ASSERT_EQ(flock(loose, LOCK_EX), 0);
  NativeFileSystem files(f.game(), 50);
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, files);
  g.savefile = "Rex";
  std::memcpy(g.Player.name.data(), "Rex     ", 8);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), kSaves);
  EXPECT_EQ(test::errorOf([&] { loadPet(g); }), kSaves);

  // The lock file the game made instead, under a name nobody could take
  // first: another game of the player holding it makes the next one wait.
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(f.game()))
    if (e.path().filename().string().rfind(".REX.lock.", 0) == 0) made.push_back(e.path().string());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(fs::status(made[0]).permissions(), fs::perms(0600));
  const int other_game = ::open(made[0].c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_game, LOCK_EX), 0);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), err::kPermissionDenied);
  EXPECT_EQ(test::errorOf([&] { loadPet(g); }), err::kPermissionDenied);
  ::close(other_game);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), kSaves);
  ::close(loose);
  ::close(reader);
}

// Where no lock file can be made (a folder the player may not write), the
// games of the player take turns on the dog's file itself.
TEST(SaveAttacks, WithoutALockFileTheDogsOwnFileMakesAGameWait) {
  Folders f;
  oldRex(f);
  NativeFileSystem real(f.game(), 50);
  test::FaultyFileSystem files(real);
  test::FaultyFileSystem::Fault no_lock_file;
  no_lock_file.call = test::FsCall::Open;
  no_lock_file.error = EACCES;
  no_lock_file.repeat = true;
  no_lock_file.path = ".REX.lock";
  files.inject(no_lock_file);
  const int other_game = ::open(f.in("REX").c_str(), O_RDONLY);
  ASSERT_EQ(flock(other_game, LOCK_EX), 0);
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, files);
  g.savefile = "Rex";
  std::memcpy(g.Player.name.data(), "Rex     ", 8);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), err::kPermissionDenied);
  EXPECT_EQ(test::errorOf([&] { loadPet(g); }), err::kPermissionDenied);
  ::close(other_game);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), kSaves);
  EXPECT_EQ(test::errorOf([&] { loadPet(g); }), kSaves);
}

// Two games that each make a lock file of their own at once (the usual name
// not counting) never both hold the dog: a game that finds, once it holds
// its locks, a lock file it does not hold begins again and waits for it.
// And a second name of a lock file is one file, locked once.
TEST(SaveAttacks, LockFilesMadeAtOnceAreEachWaitedFor) {
  Folders f;
  oldRex(f);
  Folders::put(f.in(".REX.lock"), {});
  fs::permissions(f.in(".REX.lock"), fs::perms(0644));  // others may open it: no lock of the player's
  NativeFileSystem real(f.game(), 50);
  test::FaultyFileSystem files(real);
  int other_game = -1;
  files.onCall = [&](int, const test::FaultyFileSystem::Call& call) {
    if (call.kind != test::FsCall::Lock || other_game >= 0) return;
    // The other game's own lock file, made and held while this one locks.
    other_game = ::open(f.in(".REX.lock.0ther").c_str(), O_RDONLY | O_CREAT | O_EXCL, 0600);
    flock(other_game, LOCK_EX);
  };
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, files);
  g.savefile = "Rex";
  std::memcpy(g.Player.name.data(), "Rex     ", 8);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), err::kPermissionDenied);
  ASSERT_GE(other_game, 0);
  ::close(other_game);

  ASSERT_EQ(::link(f.in(".REX.lock.0ther").c_str(), f.in(".REX.lock.again").c_str()), 0);
  EXPECT_EQ(test::errorOf([&] { savePet(g); }), kSaves);
}

}  // namespace
}  // namespace woof
