#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pet/savefile.h"
#include "faulty_file_system.h"
#include "savefile_fixture.h"
#include "fake_frontend.h"

namespace woof {
namespace {

using test::errorAsUnprivileged;
using test::errorOf;
using test::FaultyFileSystem;
using test::FsCall;
using test::GameOn;
using test::SimulatedCrash;
using test::callName;
using Fault = FaultyFileSystem::Fault;

// The next call of that kind (on a path containing `path`) fails.
Fault failing(FsCall call, int error, std::string path = "") {
  // Fields not set here keep their defaults; a caller that wants a later call to fail sets nth on
  // the result.
  Fault f;
  f.call = call;
  f.error = error;
  f.path = std::move(path);
  return f;
}

// The members are declared in the order they depend on each other: the console refers to the
// frontend, and the game refers to the console and to the directory's file system. Moving the game
// above them would build it on objects that do not exist yet.
class SaveFileTest : public ::testing::Test {
 protected:
  SaveFileTest() : console(frontend), g(console, dir.fs()) {
    g.Player.hair = 15;
    g.Player.eyes = 1;
    g.Player.autosave = 1;
    g.Player.happiness = 100;
    g.Player.health = 100;
    g.Player.money = 500;
    // A negative value and a filled reserved field make the image comparisons cover the sign and
    // the fields the game has no name for.
    g.Player.level = -7;
    g.Player.reserved3 = 0x1234;
    std::memcpy(g.Player.name.data(), "Rex     ", 8);
    // The name is padded as in the record, yet the file is expected as REX: the trailing spaces
    // are dropped and the letters upper-cased.
    g.savefile = "Rex     ";
  }

  std::vector<uint8_t> image() const {
    // Encodes the record as it stands at the call, so take the image before changing or loading
    // g.Player when the earlier state is wanted.
    const auto img = encodePet(g.Player);
    return {img.begin(), img.end()};
  }
  // An old file of 60 bytes, read-write for its owner and readable by group.
  std::vector<uint8_t> putOldFile(const std::string& name = "REX") {
    std::vector<uint8_t> old(60);
    // The bytes run from 200 down to 141, so they cannot be mistaken for the fixture's record.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(200 - i);
    dir.put(name, old);
    std::filesystem::permissions(dir.path(name), std::filesystem::perms(0640));
    return old;
  }

  test::SaveDir dir;
  test::FakeFrontend frontend;
  Console console;
  Game g;
};

TEST_F(SaveFileTest, SaveCreatesTheFileOfFiftyBytesAndLoadReadsItBack) {
  savePet(g);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  EXPECT_EQ(dir.bytes("REX"), image());

  // Saving again overwrites the same file.
  g.Player.age = 12;
  savePet(g);
  EXPECT_EQ(dir.bytes("REX"), image());

  const PetRecord saved = g.Player;
  for (const char* typed : {"rex", "Rex", "REX"}) {
    // Cleared first, so that a match can only come from the load.
    g.Player = PetRecord{};
    g.savefile = typed;
    loadPet(g);
    EXPECT_EQ(g.Player, saved) << typed;
    EXPECT_EQ(g.savefile, typed);  // loadPet leaves the name to its caller
  }
}

TEST_F(SaveFileTest, SaveKeepsTheBytesAfterTheRecordAndThePermissionBits) {
  const std::vector<uint8_t> old = putOldFile();
  savePet(g);
  std::vector<uint8_t> expected = image();
  // Only the first 50 bytes are the record; the last ten, 150 down to 141, must stay in the file.
  expected.insert(expected.end(), old.begin() + 50, old.end());
  EXPECT_EQ(dir.bytes("REX"), expected);
  EXPECT_EQ(dir.mode("REX"), 0640u);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));

  // A 60-byte file loads its first 50 bytes.
  g.Player = PetRecord{};
  loadPet(g);
  EXPECT_EQ(encodePet(g.Player), encodePet(decodePet(expected.data(), 50)));
}

TEST_F(SaveFileTest, ShortFilesLoadWithZerosAndAreReplacedWhole) {
  std::vector<uint8_t> bytes = image();
  // Cut after the name, so money at offset 34 is missing and must load as 0 although the game
  // still holds 500.
  bytes.resize(30);
  dir.put("REX", bytes);
  loadPet(g);
  EXPECT_EQ(g.Player.money, 0);
  EXPECT_EQ(g.Player.loneliness, 0);
  EXPECT_EQ(g.Player.hair, 15);
  EXPECT_EQ(std::memcmp(g.Player.name.data(), "Rex     ", 8), 0);

  // An empty file is no error: it loads as a record of zeros, name included.
  dir.put("REX", {});
  loadPet(g);
  EXPECT_EQ(g.Player, PetRecord{});

  g.Player.money = 3;
  savePet(g);
  EXPECT_EQ(dir.bytes("REX"), image());
}

TEST_F(SaveFileTest, LoadingANameWithNoFileIs53AndCreatesNothing) {
  g.savefile = "Fido";
  const PetRecord before = g.Player;
  EXPECT_EQ(errorOf([&] { loadPet(g); }), err::kFileNotFound);
  // A failed load must not half-change the dog in memory.
  EXPECT_EQ(g.Player, before);
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(SaveFileTest, BadNamesFailBeforeTouchingAnything) {
  const std::pair<std::string, int16_t> cases[] = {
      {"", err::kBadFileName},
      {"a+b", err::kBadFileNameChars},
      {std::string(8, '\0'), err::kBadFileNameChars},  // a record of zeros
      {"../x", err::kBadFileNameChars},
      {"/tmp/x", err::kBadFileNameChars},
  };
  // Saving and loading must reject a name with the same number, whichever is tried first.
  for (const auto& [name, number] : cases) {
    g.savefile = name;
    EXPECT_EQ(errorOf([&] { savePet(g); }), number) << name;
    EXPECT_EQ(errorOf([&] { loadPet(g); }), number) << name;
  }
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(SaveFileTest, SubDirectoriesWorkAndAMissingOneIs76) {
  g.savefile = "sub/Rex";
  // A missing directory has its own number, apart from the 53 for a missing file, and a save does
  // not create the directory.
  EXPECT_EQ(errorOf([&] { savePet(g); }), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { loadPet(g); }), err::kPathNotFound);
  EXPECT_TRUE(dir.entries().empty());

  // A plain file where the directory should be is no directory either.
  dir.put("SUB", {1, 2, 3});
  EXPECT_EQ(errorOf([&] { savePet(g); }), err::kPathNotFound);
  std::filesystem::remove(dir.path("SUB"));

  dir.mkdir("SUB");
  savePet(g);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SUB", "SUB/REX"}));
  EXPECT_EQ(dir.bytes("SUB/REX"), image());
  g.Player = PetRecord{};
  // A backslash separates directories just as a slash does; a spelling that found no file would
  // make loadPet throw here.
  g.savefile = "SUB\\REX";
  loadPet(g);
  EXPECT_EQ(encodePet(g.Player), encodePet(decodePet(image().data(), 50)));
}

TEST_F(SaveFileTest, ADirectoryWhereTheFileShouldBeIs75) {
  dir.mkdir("REX");
  EXPECT_EQ(errorOf([&] { savePet(g); }), err::kPathFileAccess);
  EXPECT_EQ(errorOf([&] { loadPet(g); }), err::kPathFileAccess);
  // The refused save must leave no journal or other helper file beside the directory.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("REX")));
}

TEST_F(SaveFileTest, AFileThePlayerMayNotWriteIs75AndUntouchedButLoads) {
  std::vector<uint8_t> old = putOldFile();
  std::filesystem::permissions(dir.path("REX"), std::filesystem::perms(0444));
  // The directory itself is writable, so only the file's own bits refuse.
  std::filesystem::permissions(dir.dir(), std::filesystem::perms(0777));

  // Root ignores permission bits, so as root the save runs in a child process that has given up
  // its privileges. Otherwise it runs right here.
  const int saved = errorAsUnprivileged([&] { savePet(g); });
  ASSERT_NE(saved, -2) << "could not drop privileges";
  EXPECT_EQ(saved, err::kPathFileAccess);
  EXPECT_EQ(dir.bytes("REX"), old);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));

  // Under root the load happens in a child, and its copy of g is lost when it exits. The record is
  // therefore checked inside the call, and a mismatch is reported by throwing, which turns the
  // result from -1 into 1.
  EXPECT_EQ(errorAsUnprivileged([&] {
              loadPet(g);
              // The old file starts with 200 and 199, so hair is 0xC7C8, which is -14392 as a
              // signed 16-bit value.
              if (g.Player.hair != static_cast<int16_t>(200 | (199 << 8))) throw GameError(1);
            }),
            -1);
}

TEST_F(SaveFileTest, AGoneCurrentDirectoryIs68) {
  const std::string gone = dir.path("GONE");
  std::filesystem::create_directory(gone);
  NativeFileSystem fs(gone);
  GameOn on(g, fs);
  std::filesystem::remove(gone);
  EXPECT_EQ(errorOf([&] { savePet(on); }), err::kDeviceUnavailable);
  EXPECT_EQ(errorOf([&] { loadPet(on); }), err::kDeviceUnavailable);
}

// Each failure at each step of a save leaves the old file as it was and
// nothing else behind, and gives its own number.
TEST_F(SaveFileTest, InjectedFailuresLeaveTheOldFileIntact) {
  struct Case {
    const char* what;
    Fault fault;
    int16_t number;
  };
  const Case cases[] = {
      {"device error writing", failing(FsCall::Write, EIO, "REX"), err::kDeviceIo},
      {"disk full writing", failing(FsCall::Write, ENOSPC, "REX"), err::kDiskFull},
      {"quota writing", failing(FsCall::Write, EDQUOT, "REX"), err::kDiskFull},
      {"file size limit", failing(FsCall::Write, EFBIG, "REX"), err::kDiskFull},
      {"device error flushing", failing(FsCall::Sync, EIO, "REX"), err::kDeviceIo},
      {"disk full flushing", failing(FsCall::Sync, ENOSPC, "REX"), err::kDiskFull},
      {"device error reading the old file", failing(FsCall::Read, EIO, "REX"), err::kDeviceIo},
      {"no file handle left", failing(FsCall::Open, EMFILE, "REX"), err::kTooManyFiles},
      {"old file in use", failing(FsCall::Open, ETXTBSY, "REX"), err::kPermissionDenied},
      {"old file locked", failing(FsCall::Open, EAGAIN, "REX"), err::kPermissionDenied},
      {"another game holds the dog", failing(FsCall::Lock, EWOULDBLOCK, ".REX.lock"),
       err::kPermissionDenied},
      {"read-only file system", failing(FsCall::Open, EROFS, "REX"), err::kPathFileAccess},
      {"name too long", failing(FsCall::Open, ENAMETOOLONG, "REX"), err::kBadFileNameChars},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> old = putOldFile();
    FaultyFileSystem faulty(dir.fs());
    faulty.inject(c.fault);
    GameOn on(g, faulty);
    EXPECT_EQ(errorOf([&] { savePet(on); }), c.number) << c.what;
    EXPECT_EQ(dir.bytes("REX"), old) << c.what;
    EXPECT_EQ(dir.mode("REX"), 0640u) << c.what;
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"})) << c.what;
  }
}

// Where the journal cannot be made or written (a folder the player may not
// write, a full disk) the record is written in place all the same; so it is
// on a file system without locks.
TEST_F(SaveFileTest, NoJournalOrNoLockStillSavesInPlace) {
  auto creating = [](int error) {
    return failing(FsCall::Open, error, ".REX.journal");
  };
  const Fault cases[] = {
      creating(EACCES),
      creating(ENOSPC),
      failing(FsCall::Write, ENOSPC, ".REX.journal"),
      failing(FsCall::Write, EFBIG, ".REX.journal"),
      failing(FsCall::Sync, EIO, ".REX.journal"),
      failing(FsCall::Lock, ENOLCK, ".REX.lock"),
  };
  for (const Fault& f : cases) {
    const std::vector<uint8_t> old = putOldFile();
    FaultyFileSystem faulty(dir.fs());
    faulty.inject(f);
    GameOn on(g, faulty);
    savePet(on);
    std::vector<uint8_t> expected = image();
    expected.insert(expected.end(), old.begin() + 50, old.end());
    EXPECT_EQ(dir.bytes("REX"), expected) << test::callName(f.call) << " " << f.error;
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  }
}

// A full disk takes the record over the old one, which needs no room; a
// new dog's file that does not fit is not left half made.
TEST_F(SaveFileTest, AFullDiskStillTakesTheRecordOfAnOldFile) {
  // The old file already has 60 bytes, so overwriting its first 50 takes no new space and must
  // succeed even with no room at all.
  for (std::size_t room : {0, 1, 49, 69}) {
    const std::vector<uint8_t> old = putOldFile();
    FaultyFileSystem faulty(dir.fs());
    faulty.limitSpace(room);
    GameOn on(g, faulty);
    savePet(on);
    std::vector<uint8_t> now = dir.bytes("REX");
    EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.begin() + 50), image()) << room;
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + 50, now.end()),
              std::vector<uint8_t>(old.begin() + 50, old.end()))
        << room;
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"})) << room;
  }
  std::filesystem::remove(dir.path("REX"));
  // A new file needs all 50 bytes, so even 49 is one too few. The directory must then be empty,
  // with no partial REX that would later load as a dog with zeros in it.
  for (std::size_t room : {0, 10, 49}) {
    FaultyFileSystem faulty(dir.fs());
    faulty.limitSpace(room);
    GameOn on(g, faulty);
    EXPECT_EQ(errorOf([&] { savePet(on); }), err::kDiskFull) << room;
    EXPECT_TRUE(dir.entries().empty()) << room;
  }
}

// A first save or a password change killed part way leaves its file under a
// hidden name: the next load (or save) of the dog removes the player's own,
// and never another user's nor anything but a plain file.
TEST_F(SaveFileTest, TheNextLoadRemovesWhatTheKilledSavesLeft) {
  const std::vector<uint8_t> old = putOldFile();
  const char* const left[] = {".REX.new", ".REX.new.9f3a0c", ".REX.password.new", ".REX.password.new.1000"};
  for (const char* name : left) dir.put(name, {1, 2, 3});
  dir.mkdir(".REX.new.d");
  std::set<std::string> stays = {"REX", ".REX.new.d"};
  if (geteuid() == 0) {
    dir.put(".REX.new.theirs", {4});
    ASSERT_EQ(::chown(dir.path(".REX.new.theirs").c_str(), 65534, 65534), 0);
    stays.insert(".REX.new.theirs");
  }
  loadPet(g);
  EXPECT_EQ(dir.entries(), stays);
  EXPECT_EQ(dir.bytes("REX"), old);

  // A first save killed: no dog, which a load says, and its file goes.
  dir.clear();
  dir.put(".REX.new", {1, 2, 3});
  EXPECT_EQ(errorOf([&] { loadPet(g); }), err::kFileNotFound);
  EXPECT_TRUE(dir.entries().empty());
}

// A crash at any step leaves a journal or the old file; the next load puts
// the old record back and the next save leaves nothing else behind.
TEST_F(SaveFileTest, ACrashPartWayLeavesTheOldRecordAndTheNextSaveRecovers) {
  // Remove is included because a save stopped there must count as not made: the next load still
  // has to bring back the old record.
  for (FsCall at : {FsCall::Write, FsCall::Sync, FsCall::Remove}) {
    const std::vector<uint8_t> old = putOldFile();
    {
      FaultyFileSystem faulty(dir.fs());
      Fault crash;
      crash.call = at;
      crash.crash = true;
      faulty.inject(crash);
      GameOn on(g, faulty);
      EXPECT_THROW(savePet(on), SimulatedCrash);
    }
    // This load and the save after it use the real file system, as a new run of the game would
    // after the crash.
    GameOn loading(g, dir.fs());
    loadPet(loading);
    EXPECT_EQ(encodePet(loading.Player), encodePet(decodePet(old.data(), 50))) << callName(at);
    // The load repairs the file on disk as well as returning the old record, all 60 bytes of it.
    EXPECT_EQ(dir.bytes("REX"), old) << callName(at);
    savePet(g);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
    std::vector<uint8_t> now = dir.bytes("REX");
    // The ten bytes after the record still come from the old file, so they are cut off before
    // comparing.
    now.resize(50);
    EXPECT_EQ(now, image());
  }
}

// A save that follows a cut-short one without a load between (a second
// game of the player's saving the same dog) first puts the old journal
// back: left beside the new record, it would prove it and undo the save.
TEST_F(SaveFileTest, ASaveAfterACutShortOnePutsItsJournalBackFirst) {
  putOldFile();
  {
    FaultyFileSystem faulty(dir.fs());
    Fault crash;
    crash.call = FsCall::Write;
    crash.crash = true;
    faulty.inject(crash);
    GameOn on(g, faulty);
    EXPECT_THROW(savePet(on), SimulatedCrash);
  }
  savePet(g);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
  GameOn loading(g, dir.fs());
  loadPet(loading);
  EXPECT_EQ(encodePet(loading.Player), encodePet(g.Player));
}

// Another game of the player's that makes the same new dog between this
// first save's look and its naming keeps its file: this save writes into
// it, never replaces it, so the other game's handle still holds the dog.
TEST_F(SaveFileTest, AFirstSaveMeetingANewDogOfAnotherGameSavesIntoItsFile) {
  FaultyFileSystem racing(dir.fs());
  ino_t theirs = 0;
  racing.onCall = [&](int, const FaultyFileSystem::Call& call) {
    if (call.kind != FsCall::RenameNoReplace || dir.exists("REX")) return;
    dir.put("REX", std::vector<uint8_t>(50, 7));
    struct stat st{};
    ::stat(dir.path("REX").c_str(), &st);
    theirs = st.st_ino;
  };
  GameOn on(g, racing);
  savePet(on);
  ASSERT_NE(theirs, 0u);
  struct stat st{};
  ASSERT_EQ(::stat(dir.path("REX").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, theirs);
  EXPECT_EQ(dir.bytes("REX"), image());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

// A dog the player may read but not write (a read-only copy, a stick
// locked for writing) whose save was cut short loads as it was before that
// save: the journal that proves it is read, though it cannot be put back.
TEST_F(SaveFileTest, AReadOnlyDogWithAProvenJournalLoadsTheOldRecord) {
  const std::vector<uint8_t> old = putOldFile();
  {
    FaultyFileSystem faulty(dir.fs());
    Fault crash;
    crash.call = FsCall::Remove;  // the new record written, its journal kept
    crash.crash = true;
    faulty.inject(crash);
    GameOn on(g, faulty);
    EXPECT_THROW(savePet(on), SimulatedCrash);
  }
  const std::vector<uint8_t> cut_short = dir.bytes("REX");
  FaultyFileSystem read_only(dir.fs());
  read_only.inject(failing(FsCall::Open, EROFS, "REX"));
  GameOn loading(g, read_only);
  loadPet(loading);
  EXPECT_EQ(encodePet(loading.Player), encodePet(decodePet(old.data(), 50)));
  EXPECT_EQ(dir.bytes("REX"), cut_short);
}

// A dog the player may write but not read: its record can go in place, but
// its password cannot change, for nothing of the old dog could be kept to
// put back.
TEST_F(SaveFileTest, APasswordChangeOfADogThePlayerMayNotReadChangesNothing) {
  const std::vector<uint8_t> old = putOldFile();
  dir.put(".REX.password", {'o', 'l', 'd'});
  std::filesystem::permissions(dir.path(".REX.password"), std::filesystem::perms(0600));
  FaultyFileSystem write_only(dir.fs());
  write_only.inject(failing(FsCall::Open, EACCES, "REX"));
  GameOn on(g, write_only);
  on.password = "$argon2id$new";
  std::string why;
  try {
    savePet(on);
  } catch (const GameError& e) {
    why = "error " + std::to_string(e.number()) + ": " + e.detail();
  }
  EXPECT_EQ(why, "error 75: REX: the player may not read it, so its password cannot be kept to put back");
  EXPECT_EQ(dir.bytes("REX"), old);
  EXPECT_EQ(dir.bytes(".REX.password"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST_F(SaveFileTest, LoadFailuresLeaveTheRecordAsItWas) {
  savePet(g);
  const PetRecord before = g.Player;
  // The game now holds money 1 while the file holds 500, so a load that changed the record before
  // failing would show.
  g.Player.money = 1;
  const PetRecord changed = g.Player;
  for (int error : {EIO, EACCES, EMFILE}) {
    FaultyFileSystem faulty(dir.fs());
    faulty.inject(failing(FsCall::Read, error));
    GameOn on(g, faulty);
    // errorOf gives -1 when nothing is thrown, so this accepts whichever error number the failed
    // read is given.
    EXPECT_GT(errorOf([&] { loadPet(on); }), 0) << error;
    EXPECT_EQ(on.Player, changed);
  }
  {
    FaultyFileSystem faulty(dir.fs());
    faulty.inject(failing(FsCall::Open, EMFILE, "REX"));
    GameOn on(g, faulty);
    EXPECT_EQ(errorOf([&] { loadPet(on); }), err::kTooManyFiles);
  }
  // With the faults gone the same file loads normally, which shows that the failed loads left it
  // intact.
  loadPet(g);
  EXPECT_EQ(g.Player, before);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
}

}  // namespace
}  // namespace woof
