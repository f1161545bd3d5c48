// Any byte string as a dog's name or a typed file name: the file name it
// gives stays inside the current directory, holds no character a name may
// not hold, and does not depend on letter case or trailing spaces.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "pet/file_name.h"

namespace {

using woof::FileName;
using woof::formFileName;

bool sameResult(const FileName& a, const FileName& b) { return a.path == b.path && a.error == b.error; }

void checkPath(const std::string& path) {
  WOOF_FUZZ_CHECK(path.front() != '/');
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
    WOOF_FUZZ_CHECK(!part.empty() && part != "." && part != "..");
    const std::size_t dot = part.find('.');
    const std::string base = part.substr(0, dot);
    WOOF_FUZZ_CHECK(!base.empty() && base.size() <= 8 && base.back() != ' ');
    if (dot != std::string::npos) {
      const std::string ext = part.substr(dot + 1);
      WOOF_FUZZ_CHECK(!ext.empty() && ext.size() <= 3 && ext.find('.') == std::string::npos);
      WOOF_FUZZ_CHECK(ext.back() != ' ');
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (unsigned char c : path) {
    WOOF_FUZZ_CHECK(c >= 32 && c != '\\');
    WOOF_FUZZ_CHECK(std::strchr("\"+,:;<=>[]|*?", c) == nullptr);
    WOOF_FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const FileName f = formFileName(name);

  WOOF_FUZZ_CHECK((f.error == 0) == !f.path.empty());
  if (f.error != 0)
    WOOF_FUZZ_CHECK(f.error == 52 || f.error == 64 || f.error == 76);
  if (name.empty()) WOOF_FUZZ_CHECK(f.error == 52);
  if (f.error == 0) {
    checkPath(f.path);
    // Typing the file name itself finds the same file.
    WOOF_FUZZ_CHECK(sameResult(formFileName(f.path), f));
  }

  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  WOOF_FUZZ_CHECK(sameResult(formFileName(upper), f));
  if (!name.empty()) WOOF_FUZZ_CHECK(sameResult(formFileName(name + "   "), f));

  // A name the wizard accepts is stored filled with spaces to 8 characters
  // and names one file in the current directory itself.
  if (woof::isStorablePetName(name)) {
    WOOF_FUZZ_CHECK(f.error == 0 && f.path.find('/') == std::string::npos);
    if (name.size() <= 8) {
      std::string filled = name;
      filled.resize(8, ' ');
      WOOF_FUZZ_CHECK(sameResult(formFileName(filled), f));
    }
  }
  return 0;
}
