// The page's program: the dogs' folder in the browser's storage, then the
// game from its title, as the desktop program runs it.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/game.h"
#include "core/screens.h"
#include "pet/file_name.h"
#include "pet/file_system.h"
#include "pet/savefile.h"
#include "pet/side_files.h"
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
class StoredFileSystem : public NativeFileSystem {
 public:
  // What a save makes last it syncs, a file's bytes or a directory's names:
  // the copy is stored at every sync, so every save that succeeds is stored.
  int sync(int handle) override {
    const int r = NativeFileSystem::sync(handle);
    return r < 0 ? r : store();
  }
  int syncDirectory(const std::string& dir) override {
    const int r = NativeFileSystem::syncDirectory(dir);
    return r < 0 ? r : store();
  }
  // The page's storage has one user, whatever modes its files carry (an
  // uploaded file, or one an older game made, is 0666 there): nobody else
  // may read or write them.
  int info(const std::string& path, FileInfo& out) override { return alone(NativeFileSystem::info(path, out), out); }
  int info(int handle, FileInfo& out) override { return alone(NativeFileSystem::info(handle, out), out); }

 private:
  static int alone(int r, FileInfo& out) {
    out.others_may_read = out.others_may_write = false;
    return r;
  }
  static int store() { return js_store_dogs() == 0 ? 0 : -EIO; }
};

}  // namespace
}  // namespace woof

namespace {

// Whether a file of this name is a save file the game would find when the
// dog's name is typed.
bool isSaveName(const std::string& n) {
  return !n.empty() && woof::isStorablePetName(n) && woof::formFileName(n).path == n;
}

// Where the page keeps the dogs (page/dogs.js mounts the browser's storage
// there).
constexpr char kDogsFolder[] = "/dogs";

// What the last call below answered; the page reads it at once.
std::string g_answer;

// The game main is running, for the page's question before it is left.
const woof::Game* g_running = nullptr;

}  // namespace

// The page's upload check of a save file's name.
extern "C" EMSCRIPTEN_KEEPALIVE int woof_is_save_name(const char* name) { return isSaveName(name) ? 1 : 0; }

// The name of the password file of the dog saved as `save_name`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* woof_password_file(const char* save_name) {
  g_answer = woof::passwordFilePath(save_name);
  return g_answer.c_str();
}

// The files the dogs' folder holds beside the dog saved as `save_name`
// (its password file, the journal of a save cut short, its lock, what a
// killed save left), one path a line: what goes with the dog when the page
// deletes or replaces it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* woof_side_files(const char* save_name) {
  g_answer.clear();
  const woof::Target t = woof::targetOf(save_name);
  std::vector<std::string> names;
  try {
    woof::NativeFileSystem dogs(kDogsFolder);
    if (dogs.list(t.dir, names) < 0) return g_answer.c_str();
  } catch (const std::exception&) {
    return g_answer.c_str();
  }
  for (const std::string& path : woof::allSideNamesIn(t, names)) g_answer += path + "\n";
  return g_answer.c_str();
}

// The password file an uploaded file of this name is: the name of a dog's
// password file, also without its leading dot or with "_" for it (as
// browsers may save a download); "" when it is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* woof_uploaded_password_file(const char* name) {
  const std::string n = name;
  g_answer.clear();
  // What surrounds the dog's name in its password file's name.
  const std::string sample = woof::passwordFilePath("X");
  const std::string before = sample.substr(0, sample.find('X'));
  const std::string after = sample.substr(sample.find('X') + 1);
  std::vector<std::string> candidates = {n, before + n};
  if (!n.empty() && n[0] == '_') candidates.push_back(before + n.substr(1));
  for (const std::string& c : candidates) {
    if (c.size() <= before.size() + after.size() || c.compare(0, before.size(), before) != 0 ||
        c.compare(c.size() - after.size(), after.size(), after) != 0)
      continue;
    const std::string dog = c.substr(before.size(), c.size() - before.size() - after.size());
    if (isSaveName(dog) && woof::passwordFilePath(dog) == c) {
      g_answer = c;
      break;
    }
  }
  return g_answer.c_str();
}

// Whether leaving the page now would lose changes to the dog: the page
// then asks the browser's own question first.
extern "C" EMSCRIPTEN_KEEPALIVE int woof_unsaved() {
  return g_running != nullptr && woof::hasUnsavedChanges(*g_running) ? 1 : 0;
}

int main() {
  if (::chdir(kDogsFolder) != 0) {
    js_failed("the dogs' folder is missing");
    return 1;
  }
  try {
    woof::StoredFileSystem files;
    woof::WebFrontend frontend;
    woof::Console console(frontend);
    woof::Game game(console, files);
    g_running = &game;
    woof::runGame(game);
    g_running = nullptr;
    frontend.ended();
  } catch (const std::exception& e) {
    g_running = nullptr;
    js_failed(e.what());
    return 1;
  }
  return 0;
}
