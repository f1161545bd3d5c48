// The sweep at a game's start: what the player's killed saves left goes,
// under each dog's lock, and nothing else does.
#include "pet/leftover_sweep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "pet/dog_lock.h"
#include "pet/side_files.h"
#include "platform/headless/run.h"
#include "savefile_fixture.h"

namespace woof {
namespace {

enum class Made { File, Link, Theirs };

struct Case {
  const char* name;
  Made made;
  bool stays;
  const char* why;
};

TEST(LeftoverSweepTest, RemovesOnlyThePlayersOwnLeftoversOfDogsNoGameHolds) {
  const bool root = geteuid() == 0;
  const Case cases[] = {
      {"REX", Made::File, true, "a dog"},
      {".REX.new", Made::File, false, "a killed first save's file"},
      {".REX.new.9f3a0c", Made::File, false, "the same under a random name"},
      {".REX.password.new", Made::File, false, "a killed password save's file"},
      {".REX.password.new.1000", Made::File, false, "the same under an older game's name"},
      {".REX.password", Made::File, true, "the password file"},
      {".REX.journal", Made::File, true, "a journal, recovery's business"},
      {".REX.journal.new", Made::File, true, "a journal under a random name"},
      {".REX.new.link", Made::Link, true, "a link"},
      {".REX.lock", Made::File, true, "the first lock file"},
      {".REX.lock.1a2b3c", Made::File, false, "an extra lock file"},
      {".REX.lock.4d5e6f", Made::File, false, "another extra lock file"},
      {".MAX.new", Made::File, false, "a dog whose first save was killed"},
      {".REX.DAT.new", Made::File, false, "a dog with an extension"},
      {".rex.new", Made::File, true, "no name the game saves under"},
      {".BEN.new", Made::File, true, "a dog another game holds"},
      {".BEN.lock.7a8b9c", Made::File, true, "an extra lock file of the held dog"},
      {".REX.new.theirs", Made::Theirs, true, "another user's file"},
      {".CAT.lock", Made::Theirs, true, "another user's usual lock file"},
      {".CAT.lock.0a0b0c", Made::File, true, "the player's only lock file of CAT"},
      {".CAT.new", Made::File, false, "a leftover of CAT beside another user's lock"},
      {"DOG", Made::Theirs, true, "another user's dog"},
      {".DOG.new", Made::Theirs, true, "another user's leftover of it"},
  };
  test::SaveDir dir;
  for (const Case& c : cases) {
    if (c.made == Made::Theirs && !root) continue;
    if (c.made == Made::Link) {
      std::filesystem::create_symlink("REX", dir.path(c.name));
      continue;
    }
    dir.put(c.name, {1, 2, 3});
    if (c.made == Made::Theirs) {
      ASSERT_EQ(::chown(dir.path(c.name).c_str(), 65534, 65534), 0) << c.name;
    }
  }
  for (const char* lock : {".REX.lock", ".REX.lock.1a2b3c", ".REX.lock.4d5e6f", ".BEN.lock.7a8b9c",
                           ".CAT.lock.0a0b0c"})
    std::filesystem::permissions(dir.path(lock), std::filesystem::perms(0600));

  // Another game of the player's holds BEN, as for a save.
  NativeFileSystem other(dir.dir(), 0);
  DogLock held(other);
  ASSERT_TRUE(held.take(targetOf("BEN")));

  NativeFileSystem unwaiting(dir.dir(), 0);
  sweepLeftovers(unwaiting);
  for (const Case& c : cases) {
    if (c.made == Made::Theirs && !root) continue;
    EXPECT_EQ(dir.exists(c.name), c.stays) << c.name << ": " << c.why;
  }
  EXPECT_EQ(dir.bytes(".REX.journal"), (std::vector<uint8_t>{1, 2, 3}));
  // Another user's dog is not even locked: no lock file of the player's
  // appears beside it.
  if (root) {
    EXPECT_FALSE(dir.exists(".DOG.lock"));
  }

  // Once BEN is let go, the next start sweeps it too.
  held.release();
  sweepLeftovers(unwaiting);
  EXPECT_FALSE(dir.exists(".BEN.new"));
  EXPECT_TRUE(dir.exists(".BEN.lock.7a8b9c"));
}

// A start sweeps whatever front end it is on: a headless run of no keys.
TEST(LeftoverSweepTest, AGamesStartSweepsTheDogsFolder) {
  test::SaveDir dir;
  dir.put(".REX.new", {1, 2, 3});
  dir.put(".REX.journal", {1, 2, 3});
  HeadlessOptions options;
  options.keys = "";
  options.dogs_dir = dir.dir();
  std::ostringstream err;
  runHeadless(options, err);
  EXPECT_FALSE(dir.exists(".REX.new"));
  EXPECT_TRUE(dir.exists(".REX.journal"));
}

}  // namespace
}  // namespace woof
