// Any bytes as the journal a cut-short save left beside a save file: the
// next load gives a whole record (the file's, or the one the journal kept)
// or, for a journal of a file that did not exist before, no dog; it leaves
// no journal behind; and a save after it writes the record and leaves only
// the save file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/game.h"
#include "fuzz/fuzz_support.h"
#include "pet/file_system.h"
#include "pet/savefile.h"

namespace {

void writeFile(const char* path, const uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  woof::fuzz::enterOwnDir("journal");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  // The save file: 60 bytes, a record and 10 more that are not its.
  uint8_t file[60];
  for (std::size_t i = 0; i < sizeof file; ++i) file[i] = static_cast<uint8_t>(0x30 + i);
  writeFile("FUZZ", file, sizeof file);
  writeFile(".FUZZ.journal", data, size);

  fuzz::BoundedFrontend frontend;
  Console console(frontend);
  PosixFileSystem files;  // the directory made above
  Game g(console, files);
  g.savefile = "fuzz";
  bool no_dog = false;
  try {
    loadPet(g);
  } catch (const GameError& e) {
    if (e.number() != err::kFileNotFound) {
      std::fprintf(stderr, "load failed with error %d\n", e.number());
      fuzz::fail("a journal beside a readable save file loads");
    }
    no_dog = true;
  }
  const std::vector<std::string> left = fuzz::dirEntries();
  if (no_dog) {
    // The journal said the file was new: both are gone.
    WOOF_FUZZ_CHECK(left.empty());
    return 0;
  }
  WOOF_FUZZ_CHECK(left.size() == 1 && left[0] == "FUZZ");
  // The file now holds what was loaded, whichever record that was.
  const std::vector<uint8_t> now = fuzz::readFile("FUZZ");
  const auto loaded = encodePet(g.Player);
  WOOF_FUZZ_CHECK(now.size() <= 60);
  for (std::size_t i = 0; i < loaded.size(); ++i)
    WOOF_FUZZ_CHECK(loaded[i] == (i < now.size() ? now[i] : 0));

  g.Player.age = static_cast<int16_t>(g.Player.age ^ 0x5A5A);
  const std::vector<uint8_t> saved = fuzz::saveAndRead(g);
  WOOF_FUZZ_CHECK(saved.size() == (now.size() > 50 ? now.size() : 50));
  const std::vector<std::string> after = fuzz::dirEntries();
  WOOF_FUZZ_CHECK(after.size() == 1 && after[0] == "FUZZ");
  return 0;
}
