// Every system call of a save made to fail in turn (a full disk, an I/O
// error, a refused access) through the save menu and the error handler, and
// the program made to die at every one of them: a save reported done holds
// the new record, one reported failed leaves the old one, a death leaves
// either of the two whole, the password file is only ever the old or the new
// one and never readable by others, and the next save leaves nothing behind
// but the dog's own files.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pet/file_system.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/faulty_file_system.h"
#include "tests/harness.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using test::FaultyFileSystem;
using test::FsCall;
using Bytes = std::vector<uint8_t>;

struct Scenario {
  const char* what;
  std::string password;    // the hash the running game holds ("" for none)
  bool old_password_file;  // a password file beside the old save
};

class SaveFaults : public ::testing::Test {
 protected:
  // The dog being saved: Rex, 42 days old, saved over an older Rex.
  static void prepare(Game& g, const std::string& password) {
    g.Player.hair = 15;
    g.Player.eyes = 1;
    g.Player.age = 42;
    g.Player.money = 321;
    g.Player.health = 77;
    for (std::size_t i = 0; i < 8; ++i) g.Player.name[i] = "Rex     "[i];
    g.savefile = "Rex     ";
    g.password = password;
  }

  struct Outcome {
    bool saved = false;  // back in the main loop after "SAVED!"
    std::string screen;  // as screen.txt shows it
  };

  // Runs the save menu's "save and return" on the file system.
  Outcome saveThroughMenu(FileSystem& fs, const std::string& password) {
    test::Harness h("1", fs);
    prepare(h.game, password);
    const int status = h.run(Screen::SaveMenu);
    // Saved: the script ends in the main loop; failed: the handler ends the
    // program.
    return {status == 3 && h.console.mode() == Mode::Graphics, h.screen()};
  }

  // The first 50 bytes a load gives now, through the real file system.
  Bytes loaded() {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, dir.fs());
    g.savefile = "REX";
    loadPet(g);
    const auto image = encodePet(g.Player);
    return {image.begin(), image.end()};
  }

  test::SaveDir dir;
};

// The number the error handler must show for `error` at that call.
int16_t expectedNumber(const FaultyFileSystem::Call& call, int error) {
  // The directory the save goes to cannot be looked at.
  if (call.kind == FsCall::Info && call.path == ".") return err::kDeviceUnavailable;
  // No room in the directory for a new file is not a full disk.
  if (call.kind == FsCall::Open && call.create && error == ENOSPC)
    return err::kTooManyFiles;
  switch (error) {
    case ENOSPC: return err::kDiskFull;
    case EIO: return err::kDeviceIo;
    default: return err::kPathFileAccess;
  }
}

TEST_F(SaveFaults, EveryCallOfASaveFailsOrDiesCleanly) {
  const Bytes old_save = [] {
    Bytes b(60, 0xAB);  // 50 bytes of an older Rex and 10 bytes that are not the record's
    for (std::size_t i = 0; i < 8; ++i) b[22 + i] = static_cast<uint8_t>("Rex     "[i]);
    return b;
  }();
  const Bytes old_record(old_save.begin(), old_save.begin() + 50);
  const Bytes tail(old_save.begin() + 50, old_save.end());
  const Bytes old_hash = {'o', 'l', 'd', '-', 'h', 'a', 's', 'h'};
  const std::string password_file = ".REX.password";
  const Scenario scenarios[] = {
      {"no password", "", false},
      {"a new password over an old one", "$argon2id$v=19$new-hash", true},
      // A new dog without a password over an old dog with one.
      {"no password in the game, one in the folder", "", true},
  };
  using Hash = std::optional<Bytes>;
  auto passwordNow = [&]() -> Hash {
    if (!dir.exists(password_file)) return std::nullopt;
    return dir.bytes(password_file);
  };

  for (const Scenario& s : scenarios) {
    auto reset = [&] {
      dir.clear();
      dir.put("REX", old_save);
      if (s.old_password_file) {
        dir.put(password_file, Bytes(old_hash));
        std::filesystem::permissions(dir.path(password_file), std::filesystem::perms(0600));
      }
    };
    // The password goes with the record: the old dog's, or the one the
    // game gave the new one (none included).
    const Hash old_pw = s.old_password_file ? Hash(old_hash) : std::nullopt;
    const Hash new_pw = s.password.empty() ? std::nullopt : Hash(Bytes(s.password.begin(), s.password.end()));
    std::set<std::string> own = {"REX"};
    if (new_pw) own.insert(password_file);

    // A clean save: the calls to fail, and what the files become.
    reset();
    FaultyFileSystem clean(dir.fs());
    ASSERT_TRUE(saveThroughMenu(clean, s.password).saved) << s.what;
    const Bytes new_save = dir.bytes("REX");
    const Bytes new_record(new_save.begin(), new_save.begin() + 50);
    ASSERT_NE(new_record, old_record);
    ASSERT_EQ(Bytes(new_save.begin() + 50, new_save.end()), tail) << s.what;
    ASSERT_EQ(dir.entries(), own) << s.what;

    // What every outcome must keep: the password file that goes with the
    // record the next load finds, private, and a next save that leaves only
    // the dog's own files.
    auto checkAfter = [&](const std::string& where) {
      const Bytes found = loaded();
      EXPECT_EQ(passwordNow(), found == old_record ? old_pw : new_pw) << where;
      if (dir.exists(password_file)) {
        EXPECT_EQ(dir.mode(password_file) & 077, 0u) << where;
      }
      FaultyFileSystem next(dir.fs());
      EXPECT_TRUE(saveThroughMenu(next, s.password).saved) << where;
      EXPECT_EQ(dir.entries(), own) << where;
      EXPECT_EQ(dir.bytes("REX"), new_save) << where;
      EXPECT_EQ(passwordNow(), new_pw) << where;
    };

    for (int i = 0; i < static_cast<int>(clean.calls.size()); ++i) {
      const FaultyFileSystem::Call& call = clean.calls[i];
      const std::string at = std::string(s.what) + ", call " + std::to_string(i) + " (" +
                             test::callName(call.kind) + " " + call.path + ")";
      for (int error : {ENOSPC, EIO, EACCES}) {
        const std::string where = at + " failing with " + std::strerror(error);
        reset();
        FaultyFileSystem faulty(dir.fs());
        faulty.failCall(i, error);
        const Outcome outcome = saveThroughMenu(faulty, s.password);
        if (outcome.saved) {
          EXPECT_EQ(dir.bytes("REX"), new_save) << where;
          EXPECT_EQ(loaded(), new_record) << where;
          EXPECT_EQ(passwordNow(), new_pw) << where;
        } else {
          const std::string shown = "\nAn error has occured:\nError Number: " +
                                    std::to_string(expectedNumber(call, error)) + "\n";
          EXPECT_NE(outcome.screen.find(shown), std::string::npos) << where << ":\n" << outcome.screen;
          EXPECT_EQ(loaded(), old_record) << where;
          EXPECT_EQ(dir.bytes("REX"), old_save) << where;
          EXPECT_EQ(passwordNow(), old_pw) << where;
        }
        // A failure reported leaves no journal to find; at most one that
        // could not be removed and holds nothing.
        for (const std::string& e : dir.entries())
          if (!own.count(e) && e != password_file) {
            EXPECT_EQ(e.rfind(".REX.journal", 0), 0u) << where << ": " << e;
            EXPECT_TRUE(dir.bytes(e).empty()) << where;
          }
        checkAfter(where);
      }

      // The program dies at this call: the next load finds one record or the
      // other, whole, and puts the old one back in the file if it must.
      const std::string where = at + " dying";
      reset();
      {
        FaultyFileSystem dying(dir.fs());
        dying.failCall(i, EIO, true);
        test::FakeFrontend fe;
        Console console(fe);
        Game g(console, dying);
        prepare(g, s.password);
        EXPECT_THROW(savePet(g), test::SimulatedCrash) << where;
      }
      const Bytes after = loaded();
      EXPECT_TRUE(after == old_record || after == new_record) << where;
      const Bytes file = dir.bytes("REX");
      EXPECT_EQ(Bytes(file.begin(), file.begin() + 50), after) << where;
      EXPECT_EQ(Bytes(file.begin() + 50, file.end()), tail) << where;
      checkAfter(where);
    }
  }
}

// A journal that could not be finished nor removed stops the save: left
// whole beside a new record, it would prove it and the next load would put
// the old one back over a save reported done.
TEST_F(SaveFaults, AJournalThatCanNeitherBeSyncedNorRemovedStopsTheSave) {
  Bytes old_record(50, 0);
  for (std::size_t i = 0; i < 8; ++i) old_record[22 + i] = static_cast<uint8_t>("Rex     "[i]);
  dir.put("REX", old_record);
  FaultyFileSystem faulty(dir.fs());
  for (const FsCall call : {FsCall::Sync, FsCall::Remove}) {
    FaultyFileSystem::Fault f;
    f.call = call;
    f.path = ".REX.journal";
    faulty.inject(f);
  }
  EXPECT_FALSE(saveThroughMenu(faulty, "").saved);
  EXPECT_EQ(loaded(), old_record);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

// A load that finds a journal puts the old record back; dying at any call
// of that leaves the journal or the old record, so the next load still
// gives the old record whole.
TEST_F(SaveFaults, DyingWhileALoadPutsTheOldRecordBack) {
  Bytes old_save(60, 0xAB);
  for (std::size_t i = 0; i < 8; ++i) old_save[22 + i] = static_cast<uint8_t>("Rex     "[i]);
  const Bytes old_record(old_save.begin(), old_save.begin() + 50);
  // A save that died just after writing the new record.
  auto cutShort = [&] {
    dir.clear();
    dir.put("REX", old_save);
    FaultyFileSystem dying(dir.fs());
    test::FaultyFileSystem::Fault f;
    f.call = FsCall::Remove;
    f.path = ".REX.journal";
    f.crash = true;
    dying.inject(f);
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, dying);
    prepare(g, "");
    EXPECT_THROW(savePet(g), test::SimulatedCrash);
    ASSERT_TRUE(dir.exists(".REX.journal"));
  };
  cutShort();
  FaultyFileSystem clean(dir.fs());
  {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, clean);
    g.savefile = "REX";
    loadPet(g);
  }
  for (int i = 0; i < static_cast<int>(clean.calls.size()); ++i) {
    cutShort();
    {
      FaultyFileSystem dying(dir.fs());
      dying.failCall(i, EIO, true);
      test::FakeFrontend fe;
      Console console(fe);
      Game g(console, dying);
      g.savefile = "REX";
      EXPECT_THROW(loadPet(g), test::SimulatedCrash) << i;
    }
    EXPECT_EQ(loaded(), old_record) << "died at call " << i;
    EXPECT_EQ(dir.bytes("REX"), old_save) << i;
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"})) << i;
  }
}

}  // namespace
}  // namespace woof
