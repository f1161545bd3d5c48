// Any bytes as the password file beside a save: reading it and checking a
// typed password against it gives an answer, soon, whatever the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "pet/password.h"
#include "pet/file_system.h"
#include "pet/savefile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  woof::fuzz::enterOwnDir("password");
  std::ofstream("FUZZ", std::ios::binary) << std::string(50, '\0');
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  {
    std::ofstream out(".FUZZ.password", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::optional<std::string> hash;
  try {
    NativeFileSystem files;
    hash = readPasswordHash(files, "FUZZ");
  } catch (const GameError& e) {
    fuzz::fail("a readable password file reads");
  }
  WOOF_FUZZ_CHECK(hash.has_value());
  // The time a check takes is bounded by libFuzzer's -timeout.
  const bool right = verifyPassword(*hash, "pw");
  const bool empty = verifyPassword(*hash, "");
  WOOF_FUZZ_CHECK(!(right && empty));
  return 0;
}
