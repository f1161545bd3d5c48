// A folder others may write (mode 1777, as a shared games folder): another
// user plants files under every name the game keeps beside a dog. None of
// them changes the player's dog, locks the player out or lets the other in,
// and none stops the player's saves and loads. Needs root, to act as two
// users; skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "pet/journal.h"
#include "pet/password.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/harness.h"
#include "tests/in_temp_dir.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uid_t kPlayer = 4242;
constexpr uid_t kOther = 65534;

// Runs `f` as the player in a child process; its text is what went wrong
// ("" for nothing).
std::string asPlayer(const std::function<std::string()>& f) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    std::string problem = "could not become the player";
    if (setgid(kPlayer) == 0 && setuid(kPlayer) == 0) {
      try {
        problem = f();
      } catch (const std::exception& e) {
        problem = std::string("threw ") + e.what();
      }
    }
    if (!problem.empty()) (void)!write(out[1], problem.data(), problem.size());
    _exit(0);
  }
  close(out[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the player's process died";
  return got;
}

struct Plant {
  const char* what;
  // Plants as the other user, given the folder and the player's REX.
  std::function<void(const std::string& dir)> plant;
  bool player_password;  // the player's Rex has a password ("mine")
};

class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    fs::permissions(tmp_.path(), fs::perms(0755));
    fs::create_directory(dir_);
    fs::permissions(dir_, fs::perms(01777));
  }
  static void asOther(const std::string& path) {
    ASSERT_EQ(lchown(path.c_str(), kOther, kOther), 0) << path;
  }
  static void putFile(const std::string& path, const Bytes& data, mode_t mode = 0644) {
    test::SaveDir::putAt(path, data);
    chmod(path.c_str(), mode);
    asOther(path);
  }
  test::TempDir tmp_{"woof-shared"};
  std::string dir_ = tmp_.file("games");
};

Bytes recordOf(int16_t age) {
  PetRecord p{};
  std::memcpy(p.name.data(), "Rex     ", 8);
  p.age = age;
  p.money = 100;
  const auto image = encodePet(p);
  return {image.begin(), image.end()};
}

// A journal that would prove itself against the player's REX as it is, and
// put the other user's record in it.
Bytes provingJournal(const std::string& dir, uint64_t old_length, const Bytes& theirs) {
  NativeFileSystem files(dir);
  FileInfo st;
  files.info("REX", st);
  Journal j;
  j.file = st.id;
  j.old_length = old_length;
  j.old_bytes.assign(theirs.begin(), theirs.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(old_length, 50)));
  j.new_bytes = test::SaveDir::bytesAt(dir + "/REX");
  j.new_bytes.resize(50);
  j.password_changes = true;
  j.old_hash = hashPassword("theirs");
  return encodeJournal(j);
}

TEST_F(SharedFolder, AnotherUsersFilesChangeNothingAndStopNothing) {
  const std::string theirs_hash = hashPassword("theirs");
  const Plant plants[] = {
      {"a journal that fits REX, with their record", [](const std::string& d) {
         putFile(d + "/.REX.journal", provingJournal(d, 50, recordOf(999)));
       }, false},
      {"a journal that would delete REX", [](const std::string& d) {
         putFile(d + "/.REX.journal", provingJournal(d, 0, {}));
       }, false},
      {"a journal that would bring their password", [](const std::string& d) {
         putFile(d + "/.REX.journal", provingJournal(d, 50, recordOf(999)));
       }, true},
      {"a journal with a bad checksum", [](const std::string& d) {
         putFile(d + "/.REX.journal", Bytes(40, 0x11));
       }, false},
      {"a journal under the player's own name too", [](const std::string& d) {
         putFile(d + "/.REX.journal", Bytes(40, 0x11));
         putFile(d + "/.REX.journal." + std::to_string(kPlayer), Bytes(40, 0x11));
       }, false},
      {"a link as the journal", [](const std::string& d) {
         fs::create_symlink("/etc/passwd", d + "/.REX.journal");
         asOther(d + "/.REX.journal");
       }, false},
      {"a directory as the journal", [](const std::string& d) {
         fs::create_directory(d + "/.REX.journal");
         asOther(d + "/.REX.journal");
       }, false},
      {"their password for an unprotected dog", [theirs_hash](const std::string& d) {
         putFile(d + "/.REX.password", Bytes(theirs_hash.begin(), theirs_hash.end()), 0600);
       }, false},
      {"a directory as the password file", [](const std::string& d) {
         fs::create_directory(d + "/.REX.password");
         asOther(d + "/.REX.password");
       }, false},
      {"a link as the password file", [](const std::string& d) {
         fs::create_symlink("/etc/shadow", d + "/.REX.password");
         asOther(d + "/.REX.password");
       }, false},
      {"a link as the password's new file", [](const std::string& d) {
         fs::create_symlink("/etc/passwd", d + "/.REX.password.new");
         asOther(d + "/.REX.password.new");
       }, true},
      {"a directory as the password's new file", [](const std::string& d) {
         fs::create_directory(d + "/.REX.password.new");
         asOther(d + "/.REX.password.new");
       }, true},
      // Not opened at all: the player may not, and its locks are not the
      // player's games'.
      {"their private lock file", [](const std::string& d) {
         putFile(d + "/.REX.lock", {}, 0600);
       }, false},
  };

  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    // The player's Rex, saved by the player; with a password the player's
    // password file is in place before anything is planted, as it would be.
    const std::string made = asPlayer([&] {
      NativeFileSystem files(dir_);
      test::FakeFrontend fe;
      Console console(fe);
      Game g(console, files);
      g.Player = decodePet(recordOf(40).data(), 50);
      g.savefile = "Rex";
      g.password = p.player_password ? hashPassword("mine") : "";
      return test::errorOf([&] { savePet(g); }) < 0 ? "" : "the first save failed";
    });
    ASSERT_EQ(made, "");
    p.plant(dir_);
    std::map<std::string, Bytes> planted;
    for (const auto& e : fs::directory_iterator(dir_))
      if (fs::is_regular_file(fs::symlink_status(e.path())) && e.path().filename() != "REX" &&
          e.path().filename().string().rfind(".REX.password", 0) != 0)
        planted[e.path().string()] = test::SaveDir::bytesAt(e.path().string());

    const std::string answer = p.player_password ? "mine{enter}" : "";
    const std::string problem = asPlayer([&]() -> std::string {
      NativeFileSystem files(dir_);
      // Loading: Rex as the player saved it, asking only the player's own
      // question; then saving and loading again.
      for (int16_t age : {41, 42}) {
        test::Harness h("rex{enter}" + answer, files);
        if (loadGame(h.game) != Screen::MainLoop) return "the player's Rex did not load";
        if (h.game.Player.age != age - 1) return "the load gave age " + std::to_string(h.game.Player.age);
        h.game.Player.age = age;
        if (int e = test::errorOf([&] { savePet(h.game); }); e >= 0)
          return "the save failed with " + std::to_string(e);
      }
      test::Harness other("rex{enter}theirs{enter}", files);
      if (p.player_password && loadGame(other.game) != Screen::Goodbye) return "their password opened Rex";
      return "";
    });
    EXPECT_EQ(problem, "");
    for (const auto& [path, bytes] : planted) EXPECT_EQ(test::SaveDir::bytesAt(path), bytes) << path;
  }
}

// A new dog with a password, first saved where another user holds every
// name a save could guess for the files it makes beside the dog (the usual
// ones and the player's own of older games), and the name its password
// goes under: the dog is made, loads, and takes a new password with a
// journal that protects the change, as anywhere else.
TEST_F(SharedFolder, ANewDogIsMadeBesideAnotherUsersHiddenFiles) {
  const std::string uid = "." + std::to_string(kPlayer);
  std::vector<std::string> taken = {"/.REX.password"};
  for (const char* kind : {"/.REX.new", "/.REX.password.new", "/.REX.journal", "/.REX.lock"})
    for (const std::string& suffix : {std::string(), uid}) taken.push_back(kind + suffix);
  for (const std::string& name : taken) {
    fs::create_directory(dir_ + name);
    asOther(dir_ + name);
  }
  // And a file another user's first save left: never the player's to remove.
  putFile(dir_ + "/.REX.new.0123456789abcdef", Bytes(50, 1), 0600);
  const std::string problem = asPlayer([&]() -> std::string {
    NativeFileSystem files(dir_);
    test::Harness h("rex{enter}mine{enter}", files);
    h.game.Player = decodePet(recordOf(7).data(), 50);
    h.game.savefile = "Rex";
    h.game.password = hashPassword("mine");
    if (int e = test::errorOf([&] { savePet(h.game); }); e >= 0)
      return "the save failed with " + std::to_string(e);
    h.game.Player = {};
    h.game.password.clear();
    if (loadGame(h.game) != Screen::MainLoop || h.game.Player.age != 7) return "the dog did not load";
    test::Harness wrong("rex{enter}{enter}", files);
    if (loadGame(wrong.game) != Screen::Goodbye) return "the dog lost its password";
    h.game.password = hashPassword("new");
    if (int e = test::errorOf([&] { savePet(h.game); }); e >= 0)
      return "the password change failed with " + std::to_string(e);
    test::Harness changed("rex{enter}new{enter}", files);
    return loadGame(changed.game) == Screen::MainLoop ? "" : "the new password does not open the dog";
  });
  EXPECT_EQ(problem, "");
  for (const std::string& name : taken) EXPECT_TRUE(fs::is_directory(dir_ + name)) << name;
  EXPECT_TRUE(fs::exists(dir_ + "/.REX.new.0123456789abcdef"));
}

// Another user's dog, with the journal of a save of theirs cut short: the
// player's load gives the dog as their journal keeps it, and writes nothing
// of theirs (their own game may be saving it right now, under a lock the
// player cannot take).
TEST_F(SharedFolder, AnotherUsersDogIsReadAsItIs) {
  putFile(dir_ + "/REX", recordOf(42), 0666);
  putFile(dir_ + "/.REX.journal", provingJournal(dir_, 50, recordOf(40)), 0644);
  const Bytes journal = test::SaveDir::bytesAt(dir_ + "/.REX.journal");
  const std::string problem = asPlayer([&]() -> std::string {
    NativeFileSystem files(dir_);
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, files);
    g.savefile = "REX";
    if (int e = test::errorOf([&] { loadPet(g); }); e >= 0) return "the load failed with " + std::to_string(e);
    return g.Player.age == 40 ? "" : "the load gave age " + std::to_string(g.Player.age);
  });
  EXPECT_EQ(problem, "");
  EXPECT_EQ(test::SaveDir::bytesAt(dir_ + "/REX"), recordOf(42));
  EXPECT_EQ(test::SaveDir::bytesAt(dir_ + "/.REX.journal"), journal);
}

// Another user's REX that anyone may write, made before the player's first
// save of a new Rex: the dog does not go into it (its owner could empty it,
// and the player's password file would not count for it), and the player
// is told why.
TEST_F(SharedFolder, ADogIsNeverSavedIntoAnotherUsersFile) {
  putFile(dir_ + "/REX", Bytes(), 0666);
  const std::string problem = asPlayer([&]() -> std::string {
    NativeFileSystem files(dir_);
    test::Harness h("81", files);
    h.game.Player = decodePet(recordOf(7).data(), 50);
    h.game.savefile = "Rex";
    h.game.password = hashPassword("mine");
    h.run(Screen::MainLoop);
    if (h.screen().find("Error Number: 75") == std::string::npos) return "no error 75:\n" + h.screen();
    const std::vector<std::string> told = {"error 75: REX: owned by another user (" + std::to_string(kOther) +
                                           "), so the dog is not saved into it"};
    return h.game.file_problems == told ? "" : "told: " + (h.game.file_problems.empty() ? std::string("nothing") : h.game.file_problems[0]);
  });
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(test::SaveDir::bytesAt(dir_ + "/REX").empty());
  EXPECT_FALSE(fs::exists(dir_ + "/.REX.password"));
}

}  // namespace
}  // namespace woof
