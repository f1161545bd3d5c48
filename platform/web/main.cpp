// The page's program: the dogs' folder in the browser's storage, then the
// game from its title, as the desktop program runs it.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "console/console.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_name.h"
#include "pet/file_system.h"
#include "platform/web/web_frontend.h"

// clang-format off
// Writes the dogs' folder to the browser's storage and waits until it is
// there: 0, or the error the storage gave.
EM_ASYNC_JS(int, js_store_dogs, (), { return await Module.woof.storeDogs(); });
EM_JS(void, js_failed, (const char* why), { Module.woof.failed(UTF8ToString(why)); });
// clang-format on

namespace woof {
namespace {

// The dogs' folder lives in memory and in IndexedDB, which holds only what
// was copied to it. A change counts as made once the copy is stored, so a
// save is not reported as done before it would survive a reload.
class StoredFileSystem : public PosixFileSystem {
 public:
  // What a save makes last it syncs, a file's bytes or a directory's names:
  // the copy is stored at every sync, so every save that succeeds is stored.
  int sync(int handle) override {
    const int r = PosixFileSystem::sync(handle);
    return r < 0 ? r : store();
  }
  int syncDirectory(const std::string& dir) override {
    const int r = PosixFileSystem::syncDirectory(dir);
    return r < 0 ? r : store();
  }

 private:
  static int store() { return js_store_dogs() == 0 ? 0 : -EIO; }
};

}  // namespace
}  // namespace woof

// The page's upload check: whether a file of this name is a save file the
// game would find when the dog's name is typed.
extern "C" EMSCRIPTEN_KEEPALIVE int woof_is_save_name(const char* name) {
  const std::string n = name;
  if (n.empty() || !woof::isStorablePetName(n)) return 0;
  return woof::formFileName(n).path == n ? 1 : 0;
}

int main() {
  if (::chdir("/dogs") != 0) {
    js_failed("the dogs' folder is missing");
    return 1;
  }
  try {
    woof::StoredFileSystem files;
    woof::WebFrontend frontend;
    woof::Console console(frontend);
    woof::Game game(console, files);
    woof::runGame(game);
    frontend.ended();
  } catch (const std::exception& e) {
    js_failed(e.what());
    return 1;
  }
  return 0;
}
