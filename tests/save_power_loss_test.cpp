// The machine stopped at every call of a save, as a power cut would: the
// disk keeps only what was synced (a file's bytes once it is synced, a name
// once its folder is), or a random part of the rest besides. The next load
// finds the old dog or the new one, never a mix and never no dog where
// there was one, each with the password that went with it; a new dog's
// first save leaves the whole dog or none.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/faulty_file_system.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using test::FaultyFileSystem;
using Bytes = std::vector<uint8_t>;
using Hash = std::optional<std::string>;

struct Case {
  const char* what;
  bool old_dog;       // a Rex in the folder before
  Hash old_password;  // its password file (also for no dog: one a dead Rex left)
  std::string password;  // the game's ("" for none)
};

Bytes oldSave() {
  Bytes b(60, 0xAB);  // an older Rex and 10 bytes after the record
  std::memcpy(b.data() + 22, "Rex     ", 8);
  return b;
}

class PowerLoss : public ::testing::Test {
 protected:
  void reset(const Case& c) {
    dir.clear();
    if (c.old_dog) dir.put("REX", oldSave());
    if (c.old_password) {
      dir.put(".REX.password", Bytes(c.old_password->begin(), c.old_password->end()));
      std::filesystem::permissions(dir.path(".REX.password"), std::filesystem::perms(0600));
    }
  }
  void save(FileSystem& fs, const Case& c) {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, fs);
    std::memcpy(g.Player.name.data(), "Rex     ", 8);
    g.Player.age = 42;
    g.Player.money = 321;
    g.savefile = "Rex";
    g.password = c.password;
    savePet(g);
  }
  // The record a load gives now (nothing: no dog), and the password the
  // load screen would ask for.
  std::optional<Bytes> loaded() {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, dir.fs());
    g.savefile = "REX";
    if (test::errorOf([&] { loadPet(g); }) >= 0) return std::nullopt;
    const auto image = encodePet(g.Player);
    return Bytes(image.begin(), image.end());
  }

  std::map<std::string, Bytes> snapshot() const {
    std::map<std::string, Bytes> disk;
    for (const std::string& e : dir.entries()) disk[e] = dir.bytes(e);
    return disk;
  }
  // From the disk as it came back (`disk`), stops the machine at every call
  // of the load that puts its journal back, and checks that the load after
  // finds `found` still, with the password the first load left.
  void stopWhileLoading(const std::map<std::string, Bytes>& disk, const std::optional<Bytes>& found,
                        const std::string& where) {
    const Hash password = readPasswordHash(dir.fs(), "REX");
    auto putBack = [&] {
      for (const std::string& e : dir.entries())
        if (!disk.count(e)) std::filesystem::remove(dir.path(e));
      for (const auto& [name, bytes] : disk) dir.put(name, bytes);  // in place: the same files
    };
    for (int j = 0;; ++j) {
      putBack();
      FaultyFileSystem machine(dir.fs());
      machine.stopMachineAt(j);
      test::FakeFrontend fe;
      Console console(fe);
      Game g(console, machine);
      g.savefile = "REX";
      bool stopped = false;
      try {
        loadPet(g);
      } catch (const test::SimulatedCrash&) {
        stopped = true;
      }
      machine.restart(FaultyFileSystem::Lost::All);
      EXPECT_EQ(loaded(), found) << where << ", then stopped at the load's call " << j;
      EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), password) << where << ", load's call " << j;
      if (!stopped) break;
    }
  }

  test::SaveDir dir;
};

TEST_F(PowerLoss, EveryStopLeavesTheOldDogOrTheNewWithItsPassword) {
  const Case cases[] = {
      {"an existing dog", true, std::nullopt, ""},
      {"an existing dog keeping its password", true, "$old", "$old"},
      {"a new dog over a protected one, with a password", true, "$old", "$new"},
      {"a new dog over a protected one, without", true, "$old", ""},
      {"an unprotected dog given a password", true, std::nullopt, "$new"},
      {"a new dog's first save", false, std::nullopt, ""},
      {"a new dog's first save, with a password", false, std::nullopt, "$new"},
      {"a new dog where a dead one's password file is", false, "$old", ""},
      // The longest password file that counts: its journal carries it whole.
      {"a new password over the longest password file", true, std::string(512, 'h'), "$new"},
  };
  for (const Case& c : cases) {
    reset(c);
    const std::optional<Bytes> old_record = loaded();
    reset(c);  // as every stopped save finds it, without the lock file that load made
    FaultyFileSystem clean(dir.fs());
    save(clean, c);
    const std::optional<Bytes> new_record = loaded();
    ASSERT_TRUE(new_record) << c.what;
    const Hash new_password = c.password.empty() ? Hash() : Hash(c.password);
    const int calls = static_cast<int>(clean.calls.size());

    for (int i = 0; i <= calls; ++i)
      for (unsigned seed = 0; seed < 4; ++seed) {
        // Seed 0: every unsynced write lost; others: a random part kept,
        // with seeds of their own at each stop, so that the stops of a
        // story between them try many different disks.
        const unsigned random_seed = seed + 3u * static_cast<unsigned>(i);
        const std::string where = std::string(c.what) + ", stopped at call " + std::to_string(i) +
                                  (i < calls ? std::string(" (") + test::callName(clean.calls[i].kind) +
                                                   " " + clean.calls[i].path + ")"
                                             : std::string(" (after the last)")) +
                                  ", seed " + std::to_string(seed == 0 ? 0 : random_seed);
        reset(c);
        {
          FaultyFileSystem machine(dir.fs());
          machine.stopMachineAt(i);
          if (i < calls) {
            EXPECT_THROW(save(machine, c), test::SimulatedCrash) << where;
          } else {
            save(machine, c);
          }
          machine.restart(seed == 0 ? FaultyFileSystem::Lost::All : FaultyFileSystem::Lost::Random, random_seed);
        }
        const std::map<std::string, Bytes> disk = snapshot();
        const std::optional<Bytes> found = loaded();
        if (!found) {
          EXPECT_FALSE(c.old_dog) << where << ": the dog was lost";
          EXPECT_LT(i, calls) << where << ": a finished first save undone";
          EXPECT_FALSE(dir.exists("REX")) << where << ": a dog no load opens";
          continue;
        }
        const bool is_old = old_record && *found == *old_record;
        EXPECT_TRUE(is_old || *found == *new_record) << where << ": a mix";
        // A save that said it was done stays done.
        if (i == calls) {
          EXPECT_EQ(found, new_record) << where << ": a finished save undone";
        }
        EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), is_old ? c.old_password : new_password) << where;
        if (c.old_dog) {
          const Bytes file = dir.bytes("REX");
          EXPECT_EQ(Bytes(file.begin() + 50, file.end()), Bytes(10, 0xAB)) << where;
        }
        // The machine stopping again while the load puts a journal back
        // changes none of that.
        if (seed == 0 && disk.count(".REX.journal")) stopWhileLoading(disk, found, where);
        // And the next save finishes the job.
        save(dir.fs(), c);
        EXPECT_EQ(loaded(), new_record) << where;
        EXPECT_EQ(readPasswordHash(dir.fs(), "REX"), new_password) << where;
      }
  }
}

// The model itself: a stopped machine keeps what was synced and loses what
// was not, or (Random) keeps part of it; files that were there before and
// that the game had not touched yet stay as they were. A model that kept
// every write would pass every story above.
TEST(PowerLossModel, KeepsWhatWasSyncedOnly) {
  test::SaveDir dir;
  for (const bool random : {false, true}) {
    SCOPED_TRACE(random ? "random" : "all lost");
    dir.clear();
    dir.put("OLD", Bytes(4, 1));    // there before, changed unsynced
    dir.put("KEPT", Bytes(4, 2));   // there before, met only after the new names
    FaultyFileSystem machine(dir.fs());
    const auto write = [&](const std::string& name, bool create, uint8_t b, bool sync_it) {
      const int fd = machine.open(name, Access::Write, create ? Create::New : Create::No);
      ASSERT_GE(fd, 0) << name;
      const Bytes bytes(4, b);
      ASSERT_EQ(machine.writeAt(fd, bytes.data(), bytes.size(), 0), 4);
      if (sync_it) {
        ASSERT_EQ(machine.sync(fd), 0);
      }
      machine.close(fd);
    };
    write("SYNCED", true, 3, true);
    ASSERT_EQ(machine.syncDirectory(""), 0);
    write("SYNCED", false, 4, false);  // its later bytes unsynced
    write("NAMELESS", true, 5, true);  // synced bytes, its name never synced
    write("OLD", false, 6, false);
    FileInfo st;
    ASSERT_EQ(machine.info("KEPT", st), 0);
    machine.stopMachineAt(static_cast<int>(machine.calls.size()));
    EXPECT_THROW(machine.info("KEPT", st), test::SimulatedCrash);
    machine.restart(random ? FaultyFileSystem::Lost::Random : FaultyFileSystem::Lost::All, 7);

    EXPECT_EQ(dir.bytes("KEPT"), Bytes(4, 2));
    const Bytes synced = dir.bytes("SYNCED"), old = dir.bytes("OLD");
    ASSERT_EQ(synced.size(), 4u);
    ASSERT_EQ(old.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(synced[i] == 3 || (random && synced[i] == 4)) << i;
      EXPECT_TRUE(old[i] == 1 || (random && old[i] == 6)) << i;
    }
    if (!random) {
      EXPECT_EQ(synced, Bytes(4, 3));
      EXPECT_EQ(old, Bytes(4, 1));
      EXPECT_FALSE(dir.exists("NAMELESS"));
    }
  }
}

// Name changes last once their folder is synced; before that a stopped
// machine keeps none of them (All) or the first few, in the order they were
// made (Random), never a later one without an earlier.
TEST(PowerLossModel, KeepsNameChangesInOrderOnceTheirFolderIsSynced) {
  test::SaveDir dir;
  const auto stopAfter = [&](bool sync_names, FaultyFileSystem::Lost lost, unsigned seed) {
    dir.clear();
    dir.put("A", Bytes(4, 1));  // there before
    FaultyFileSystem machine(dir.fs());
    const int fd = machine.open("B", Access::Write, Create::New);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(machine.sync(fd), 0);
    machine.close(fd);
    EXPECT_EQ(machine.syncDirectory(""), 0);
    EXPECT_EQ(machine.rename("B", "C"), 0);
    EXPECT_EQ(machine.rename("A", "D"), 0);
    if (sync_names) {
      EXPECT_EQ(machine.syncDirectory(""), 0);
    }
    machine.stopMachineAt(static_cast<int>(machine.calls.size()));
    FileInfo st;
    EXPECT_THROW(machine.info("C", st), test::SimulatedCrash);
    machine.restart(lost, seed);
    return dir.entries();
  };
  using Names = std::set<std::string>;
  EXPECT_EQ(stopAfter(false, FaultyFileSystem::Lost::All, 0), (Names{"A", "B"}));
  EXPECT_EQ(stopAfter(true, FaultyFileSystem::Lost::All, 0), (Names{"C", "D"}));
  std::set<Names> seen;
  for (unsigned seed = 1; seed <= 32; ++seed) seen.insert(stopAfter(false, FaultyFileSystem::Lost::Random, seed));
  EXPECT_EQ(seen, (std::set<Names>{{"A", "B"}, {"A", "C"}, {"C", "D"}}));
}

}  // namespace
}  // namespace woof
