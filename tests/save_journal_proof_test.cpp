// A journal is put back only into the file it was written for, as the save
// that wrote it may have left it. A backup put in the dog's place, a
// journal of another file, one of an older kind or one with hostile lengths
// under a right checksum: the dog loads as it is, the journal is set aside,
// and the next save leaves only the dog's file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pet/journal.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"
#include "tests/faulty_file_system.h"
#include "tests/savefile_fixture.h"

namespace woof {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes recordOf(int16_t age, int16_t last = 0) {
  PetRecord p{};
  std::memcpy(p.name.data(), "Rex     ", 8);
  p.age = age;
  p.reserved5 = last;  // the record's last two bytes
  const auto image = encodePet(p);
  return {image.begin(), image.end()};
}

class JournalProof : public ::testing::Test {
 protected:
  void save(FileSystem& fs, int16_t age) {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, fs);
    g.Player = decodePet(recordOf(age).data(), 50);
    g.savefile = "Rex";
    savePet(g);
  }
  Bytes loadedRecord() {
    test::FakeFrontend fe;
    Console console(fe);
    Game g(console, dir.fs());
    g.savefile = "REX";
    loadPet(g);
    const auto image = encodePet(g.Player);
    return {image.begin(), image.end()};
  }
  int16_t loadedAge() { return decodePet(loadedRecord().data(), 50).age; }
  // Rex at 40 saved at 42, the save dying at its record's write: the
  // journal keeps 40 (or, for a dog `old_length` bytes short, those bytes).
  void dieWhileSaving(std::size_t old_length = 50) {
    if (old_length < 50) {
      const Bytes whole = recordOf(40);
      dir.put("REX", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(old_length)));
    } else {
      save(dir.fs(), 40);
    }
    test::FaultyFileSystem dying(dir.fs());
    test::FaultyFileSystem::Fault f;
    f.call = test::FsCall::Write;
    f.path = "REX";
    f.crash = true;
    dying.inject(f);
    EXPECT_THROW(save(dying, 42), test::SimulatedCrash);
    ASSERT_TRUE(dir.exists(".REX.journal"));
  }
  Journal journalOf(uint64_t old_length, const Bytes& old) {
    NativeFileSystem files(dir.dir());
    FileInfo st;
    files.info("REX", st);
    Journal j;
    j.file = st.id;
    j.old_length = old_length;
    j.old_bytes.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(old_length, old.size())));
    j.new_bytes = recordOf(42);
    return j;
  }

  std::set<std::string> sideFiles() const {
    std::set<std::string> out;
    for (const std::string& e : dir.entries())
      if (e.rfind(".REX.", 0) == 0) out.insert(e);
    return out;
  }

  test::SaveDir dir;
};

TEST_F(JournalProof, OnlyTheFileAJournalWasWrittenForTakesItsRecord) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int16_t loads;  // the age the next load gives
    bool stays = false;  // the journal is not the player's to remove
    int16_t last = 0;  // the loaded record's last two bytes
  };
  const Case cases[] = {
      {"a save that died, nothing else done", [&] { dieWhileSaving(); }, 40},
      // The journal under a name nobody could take first, found by reading
      // the folder.
      {"a save that died where the journal's usual name is taken", [&] {
         dir.mkdir(".REX.journal");
         dieWhileSaving();
       }, 40, true},
      {"a backup copied over the dog since", [&] {
         dieWhileSaving();
         dir.put("REX", recordOf(30));  // cp backup/REX REX: the same file, other bytes
       }, 30},
      // A copy of the dog as the cut-short save would have left it, from
      // another machine, say: the bytes fit, the file does not.
      {"a copy moved into the dog's place since", [&] {
         dieWhileSaving();
         dir.put("COPY", recordOf(42));
         std::filesystem::rename(dir.path("COPY"), dir.path("REX"));
       }, 42},
      {"the record of the interrupted save half written", [&] {
         dieWhileSaving();
         Bytes mix = recordOf(40);
         const Bytes next = recordOf(42);
         mix[32] = next[32];  // one byte of the new age
         dir.put("REX", mix);
       }, 40},
      // Every byte counts, the last one too.
      {"the record's last byte since changed to neither the old nor the new", [&] {
         dieWhileSaving();
         dir.put("REX", recordOf(40, 0x5500));
       }, 40, false, 0x5500},
      // What the save wrote past a short old file is the new record's; a
      // byte there that is neither is not this save's.
      {"a short old dog, then a record past its end that the save did not write", [&] {
         dieWhileSaving(20);
         dir.put("REX", recordOf(30));  // byte 32 neither 0 (the old) nor 42 (the new)
       }, 30},
      {"the new record with a byte more than the save could leave", [&] {
         dieWhileSaving();
         Bytes longer = recordOf(42);
         longer.push_back(0);
         dir.put("REX", longer);
       }, 42},
      {"another dog's journal", [&] {
         save(dir.fs(), 40);
         dir.put("BUDDY", recordOf(5));
         NativeFileSystem files(dir.dir());
         FileInfo buddy;
         files.info("BUDDY", buddy);
         Journal j = journalOf(50, recordOf(1));
         j.file = buddy.id;
         j.new_bytes = recordOf(40);
         dir.put(".REX.journal", encodeJournal(j));
       }, 40},
      {"a journal damaged since it was written, in its old record", [&] {
         dieWhileSaving();
         Bytes j = dir.bytes(".REX.journal");
         j[8 + 24 + 22] ^= 0x20;  // the name's first letter in the kept record
         dir.put(".REX.journal", j);
       }, 40},
      // Anyone may have written it.
      {"a journal that fits but others may write", [&] {
         save(dir.fs(), 40);
         Journal j = journalOf(50, recordOf(1));
         j.new_bytes = recordOf(40);
         dir.put(".REX.journal", encodeJournal(j));
         std::filesystem::permissions(dir.path(".REX.journal"), std::filesystem::perms(0666));
       }, 40, true},
      {"a journal of the older kind, of a first save", [&] {
         save(dir.fs(), 40);
         Bytes old = {'w', 'o', 'o', 'f', 'j', 'n', 'l', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
         dir.put(".REX.journal", old);
       }, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.clear();
    c.arrange();
    const std::set<std::string> left =
        c.stays ? std::set<std::string>{".REX.journal"} : std::set<std::string>();
    EXPECT_EQ(loadedRecord(), recordOf(c.loads, c.last));
    EXPECT_EQ(sideFiles(), left);
    save(dir.fs(), 43);
    EXPECT_EQ(loadedAge(), 43);
    EXPECT_EQ(sideFiles(), left);
  }
}

// A journal swapped for another user's between the look at its name and
// its opening is not read either.
TEST_F(JournalProof, AJournalSwappedBeforeItIsOpenedIsIgnored) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  save(dir.fs(), 40);
  Journal j = journalOf(50, recordOf(1));
  j.new_bytes = recordOf(40);
  dir.put(".REX.journal", Bytes(3, 0));  // the player's, and nothing
  dir.put("THEIRS", encodeJournal(j));
  ASSERT_EQ(chown(dir.path("THEIRS").c_str(), 65534, 65534), 0);
  test::FaultyFileSystem racing(dir.fs());
  racing.onCall = [&](int, const test::FaultyFileSystem::Call& call) {
    if (call.kind == test::FsCall::Open && call.path == ".REX.journal" && dir.exists("THEIRS"))
      std::filesystem::rename(dir.path("THEIRS"), dir.path(".REX.journal"));
  };
  test::FakeFrontend fe;
  Console console(fe);
  Game g(console, racing);
  g.savefile = "REX";
  loadPet(g);
  EXPECT_EQ(g.Player.age, 40);
  EXPECT_EQ(dir.bytes("REX"), recordOf(40));
}

// It holds the old record and, for a password change, the old hash: for
// its owner's eyes only, whatever the umask.
TEST_F(JournalProof, AJournalIsPrivate) {
  const mode_t old_umask = ::umask(0);
  dieWhileSaving();
  ::umask(old_umask);
  EXPECT_EQ(dir.mode(".REX.journal"), 0600u);
}

// A journal is its fields and its checksum, nothing more: one with a byte
// past its fields under a right checksum is of no layout the game wrote.
TEST_F(JournalProof, AJournalWithABytePastItsFieldsIsSetAside) {
  save(dir.fs(), 40);
  Journal j = journalOf(50, recordOf(7));
  j.new_bytes = recordOf(40);  // fits the file: it would put 7 back
  Bytes bytes = encodeJournal(j);
  bytes.resize(bytes.size() - 4);
  bytes.push_back(0);
  const uLong crc = crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  dir.put(".REX.journal", bytes);
  EXPECT_EQ(loadedAge(), 40);
  EXPECT_EQ(sideFiles(), std::set<std::string>());
}

// The old dog put back is as long as it was: what the cut-short save wrote
// past a short old file goes.
TEST_F(JournalProof, APutBackShortDogIsCutBackToItsLength) {
  dieWhileSaving(20);
  dir.put("REX", recordOf(42));  // the save's record, whole
  EXPECT_EQ(loadedAge(), 0);
  const Bytes old = recordOf(40);
  EXPECT_EQ(dir.bytes("REX"), Bytes(old.begin(), old.begin() + 20));
  EXPECT_EQ(sideFiles(), std::set<std::string>());
}

// Right checksums and the file's own identity and record around lengths
// the file cannot have had: each is a journal that proves nothing, and a
// bad journal is set aside with nothing changed.
TEST_F(JournalProof, HostileLengthsWithARightChecksumChangeNothing) {
  for (const uint64_t length : {uint64_t{1} << 63, ~uint64_t{0}, ~uint64_t{0} - 1, uint64_t{1} << 32,
                                uint64_t{51}}) {
    SCOPED_TRACE(length);
    dir.clear();
    save(dir.fs(), 40);
    Journal j = journalOf(length, recordOf(7));
    j.new_bytes = recordOf(40);
    dir.put(".REX.journal", encodeJournal(j));
    const Bytes before = dir.bytes("REX");
    EXPECT_EQ(loadedAge(), 40);
    EXPECT_EQ(dir.bytes("REX"), before);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"REX"}));
    dir.put(".REX.journal", encodeJournal(j));
    save(dir.fs(), 41);
    EXPECT_EQ(loadedAge(), 41);
    EXPECT_EQ(dir.bytes("REX").size(), 50u);
  }
}

}  // namespace
}  // namespace woof
