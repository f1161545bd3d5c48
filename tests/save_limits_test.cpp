// Saves where the system says no without an error of its own making: a
// file-size limit on the process, a folder the player may not write, a file
// with other names (hard links) and an owner of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/game_error.h"
#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes oldRex() {
  PetRecord p{};
  std::memcpy(p.name.data(), "Rex     ", 8);
  p.age = 5;
  p.health = 100;
  p.happiness = 100;
  const auto img = encodePet(p);
  Bytes b(60, 0xEE);  // and 10 bytes that are not the record's
  std::copy(img.begin(), img.end(), b.begin());
  return b;
}

// The program itself under a file-size limit smaller than the record: the
// save menu's save ends in the error handler with 61, as a full disk does,
// instead of the process dying of SIGXFSZ, and the old file is intact.
TEST(SaveLimits, AFileSizeLimitShows61AndKeepsTheOldFile) {
  test::SaveDir dir;
  dir.put("REX", oldRex());
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    const rlimit limit{20, 20};
    if (chdir(dir.dir().c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
    execl(WOOF_BINARY, "woofingtale", "--headless", "--keys", "lrex{enter}81", nullptr);
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  // 0: the error handler ended the program (3 would be the script running
  // out after "SAVED!").
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.bytes("REX"), oldRex());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

class InPlace : public ::testing::Test {
 protected:
  InPlace() : console(frontend), g(console, dir.fs()) {
    g.Player = decodePet(oldRex().data(), kPetRecordBytes);
    g.Player.age = 6;
    g.savefile = "Rex";
  }
  Bytes expected() const {
    const auto img = encodePet(g.Player);
    Bytes b(60, 0xEE);
    std::copy(img.begin(), img.end(), b.begin());
    return b;
  }

  test::SaveDir dir;
  test::FakeFrontend frontend;
  Console console;
  Game g;
};

// A folder the player may not write, holding a file they may: the save
// writes the record in place, with no journal, and says so.
TEST_F(InPlace, AFolderThePlayerMayNotWriteStillTakesTheRecord) {
  dir.put("REX", oldRex());
  // The player's own file (the one errorAsUnprivileged plays as root).
  if (geteuid() == 0) {
    ASSERT_EQ(::chown(dir.path("REX").c_str(), 65534, 65534), 0);
  }
  std::filesystem::permissions(dir.path("REX"), std::filesystem::perms(0644));
  std::filesystem::permissions(dir.dir(), std::filesystem::perms(0555));
  const int saved = test::errorAsUnprivileged([&] { savePet(g); });
  std::filesystem::permissions(dir.dir(), std::filesystem::perms(0755));
  ASSERT_NE(saved, -2) << "could not drop privileges";
  EXPECT_EQ(saved, -1);
  EXPECT_EQ(dir.bytes("REX"), expected());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

// The file stays the same file: its other names see the new record, and
// its owner, mode and inode are kept.
TEST_F(InPlace, TheFileKeepsItsLinksOwnerAndMode) {
  dir.put("REX", oldRex());
  ASSERT_EQ(::link(dir.path("REX").c_str(), dir.path("BACKUP").c_str()), 0);
  std::filesystem::permissions(dir.path("REX"), std::filesystem::perms(0604));
  struct stat before{};
  ASSERT_EQ(::stat(dir.path("REX").c_str(), &before), 0);
  // As root, the file belongs to the player the save then runs as.
  if (geteuid() == 0) {
    std::filesystem::permissions(dir.dir(), std::filesystem::perms(0755));
    ASSERT_EQ(::chown(dir.path("REX").c_str(), 65534, 65534), 0);
    before.st_uid = 65534;
    before.st_gid = 65534;
  }
  ASSERT_EQ(test::errorAsUnprivileged([&] { savePet(g); }), -1);
  struct stat after{};
  ASSERT_EQ(::stat(dir.path("REX").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(dir.bytes("BACKUP"), expected());
}

}  // namespace
}  // namespace woof
