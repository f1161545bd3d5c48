#include "platform/headless/script_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace woof {

// Windows has no terminal for a file to become.
int openScriptFile(const std::string& path) { return ::_open(path.c_str(), O_RDONLY | O_BINARY); }

int makeSpoolFile() {
  // Windows removes an _O_TEMPORARY file when its last descriptor closes.
  for (int i = 0; i < 100; ++i) {
    wchar_t* name = ::_wtempnam(nullptr, L"woofingtale-keys-");
    if (name == nullptr) return -1;
    const int fd = ::_wopen(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    std::free(name);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace woof
