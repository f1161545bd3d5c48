// Any bytes as the journal a cut-short save left beside a save file, as
// they are and with the file's own identity and a right checksum put in
// (so that the proof, not the checksum, decides): the next load gives a
// whole record (the file's, or the old one of a journal that fits the file
// as a save may have left it) and leaves no journal behind; and a save after
// it writes the record and leaves only the save file. And with the input as
// the old password file, the journal a password change writes reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "console/console.h"
#include "core/game.h"
#include "fuzz/fuzz_support.h"
#include "pet/file_system.h"
#include "pet/journal.h"
#include "pet/savefile.h"
#include "tests/faulty_file_system.h"

namespace {

void writeFile(const char* path, const uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The input with its identity bytes made the save file's and its checksum
// made right, where it is long enough to have them.
std::vector<uint8_t> fitted(const uint8_t* data, std::size_t size, const woof::FileId& id) {
  std::vector<uint8_t> j(data, data + size);
  if (j.size() < 8 + 16 + 4) return j;
  for (int i = 0; i < 8; ++i) {
    j[8 + i] = static_cast<uint8_t>(id.volume >> (8 * i));
    j[16 + i] = static_cast<uint8_t>(id.file >> (8 * i));
  }
  const uLong crc = crc32(0L, j.data(), static_cast<uInt>(j.size() - 4));
  for (int i = 0; i < 4; ++i) j[j.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return j;
}

void check(const std::vector<uint8_t>& journal) {
  using namespace woof;
  // The save file: 60 bytes, a record and 10 more that are not its.
  uint8_t file[60];
  for (std::size_t i = 0; i < sizeof file; ++i) file[i] = static_cast<uint8_t>(0x30 + i);
  writeFile("FUZZ", file, sizeof file);
  std::remove(".FUZZ.password");
  writeFile(".FUZZ.journal", journal.data(), journal.size());

  fuzz::BoundedFrontend frontend;
  Console console(frontend);
  NativeFileSystem files;  // the directory made above
  Game g(console, files);
  g.savefile = "fuzz";
  try {
    loadPet(g);
  } catch (const GameError& e) {
    std::fprintf(stderr, "load failed with error %d\n", e.number());
    fuzz::fail("a journal beside a readable save file loads");
  }
  // A journal put back may have brought back the old password file too.
  for (const std::string& e : fuzz::dogFiles()) WOOF_FUZZ_CHECK(e == "FUZZ" || e == ".FUZZ.password");
  // The file now holds what was loaded, whichever record that was.
  const std::vector<uint8_t> now = fuzz::readFile("FUZZ");
  const auto loaded = encodePet(g.Player);
  WOOF_FUZZ_CHECK(now.size() <= 60);
  for (std::size_t i = 0; i < loaded.size(); ++i)
    WOOF_FUZZ_CHECK(loaded[i] == (i < now.size() ? now[i] : 0));

  g.Player.age = static_cast<int16_t>(g.Player.age ^ 0x5A5A);
  const std::vector<uint8_t> saved = fuzz::saveAndRead(g);
  WOOF_FUZZ_CHECK(saved.size() == (now.size() > 50 ? now.size() : 50));
  const std::vector<std::string> after = fuzz::dogFiles();
  WOOF_FUZZ_CHECK(after.size() == 1 && after[0] == "FUZZ");
}

// Every journal a save writes reads back, whatever the old password file
// holds (the input): a password change keeps it whole in the journal.
void checkWrittenJournals(const uint8_t* data, std::size_t size) {
  using namespace woof;
  uint8_t file[60] = {};
  writeFile("FUZZ", file, sizeof file);
  writeFile(".FUZZ.password", data, size);
  fuzz::BoundedFrontend frontend;
  Console console(frontend);
  NativeFileSystem real;
  test::FaultyFileSystem files(real);
  files.onCall = [](int, const test::FaultyFileSystem::Call& call) {
    if (call.kind != test::FsCall::Close || call.path.rfind(".FUZZ.journal", 0) != 0) return;
    const std::vector<uint8_t> journal = fuzz::readFile(call.path.c_str());
    WOOF_FUZZ_CHECK(decodeJournal(journal.data(), journal.size()).has_value());
  };
  Game g(console, files);
  g.savefile = "fuzz";
  g.password = "$argon2id$fuzz";
  try {
    savePet(g);
  } catch (const GameError& e) {
    std::fprintf(stderr, "save failed with error %d\n", e.number());
    fuzz::fail("a password change over any password file saves");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  woof::fuzz::enterOwnDir("journal");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(std::vector<uint8_t>(data, data + size));
  woof::NativeFileSystem files;
  woof::FileInfo st;
  if (files.info("FUZZ", st) != 0) woof::fuzz::fail("the save file is gone");
  check(fitted(data, size, st.id));
  checkWrittenJournals(data, size);
  return 0;
}
