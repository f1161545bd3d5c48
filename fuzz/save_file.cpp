// Any bytes, of any length, as a save file: decoding keeps exactly the first
// 50 bytes; a load through a real file gives the same record; a save after
// it rewrites those 50 bytes, keeps every byte after them and leaves nothing
// else behind.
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  woof::fuzz::enterOwnDir("save");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;

  const PetRecord decoded = decodePet(data, size);
  const auto image = encodePet(decoded);
  for (std::size_t i = 0; i < image.size(); ++i)
    WOOF_FUZZ_CHECK(image[i] == (i < size ? data[i] : 0));

  {
    std::ofstream out("FUZZ", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fuzz::BoundedFrontend frontend;
  Console console(frontend);
  NativeFileSystem files;  // the directory made above
  Game g(console, files);
  g.savefile = "fuzz";  // letter case does not matter to the file name
  try {
    loadPet(g);
  } catch (const GameError& e) {
    std::fprintf(stderr, "load failed with error %d\n", e.number());
    fuzz::fail("a readable save file loads");
  }
  WOOF_FUZZ_CHECK(g.Player == decoded);
  WOOF_FUZZ_CHECK(g.savefile == "fuzz");

  // A day later: every field moves, so a save that wrote nothing shows.
  PetRecord& p = g.Player;
  forEachRecordField(
      p,
      [](const RecordField&, int, int16_t& v) {
        v = static_cast<int16_t>(static_cast<uint16_t>(v) ^ 0x5A5A);
      },
      [](const RecordField&, int, std::array<char, 8>& text) {
        for (char& c : text) c = static_cast<char>(c ^ 0x20);
      });
  const std::vector<uint8_t> saved = fuzz::saveAndRead(g);
  const std::size_t record = encodePet(g.Player).size();
  WOOF_FUZZ_CHECK(saved.size() == (size > record ? size : record));
  if (size > record)
    WOOF_FUZZ_CHECK(std::memcmp(saved.data() + record, data + record, size - record) == 0);
  const std::vector<std::string> left = fuzz::dogFiles();
  WOOF_FUZZ_CHECK(left.size() == 1 && left[0] == "FUZZ");
  return 0;
}
