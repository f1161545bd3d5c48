#pragma once
// What every fuzz target shares: a failed property aborts with a message (so
// libFuzzer keeps the input), a front end that gives up instead of letting
// the game wait forever for keys that will never come, and for the targets
// that write files a directory of their own.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game.h"
#include "pet/savefile.h"
#include "tests/fake_frontend.h"

namespace woof::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

#define WOOF_FUZZ_CHECK(cond) \
  do {                        \
    if (!(cond)) ::woof::fuzz::fail(#cond); \
  } while (0)

// The keys ran out while the game still waited for one.
struct OutOfKeys {};

class BoundedFrontend : public test::FakeFrontend {
 public:
  // Polls that found no key since the last key was taken, before giving up.
  static constexpr uint64_t kMaxIdlePolls = 100000;

  bool takeKeyEvent(KeyEvent& out) override {
    if (!FakeFrontend::takeKeyEvent(out)) return false;
    idle_polls_ = 0;
    return true;
  }
  void polled(bool found_key) override {
    FakeFrontend::polled(found_key);
    if (!found_key && pending.empty() && ++idle_polls_ > kMaxIdlePolls) throw OutOfKeys{};
  }
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    if (until_key && pending.empty() && deadline_us == kForever) throw OutOfKeys{};
    FakeFrontend::waitUntil(deadline_us, until_key, ready);
  }

 private:
  uint64_t idle_polls_ = 0;
};

// The directory enterOwnDir made, "" before.
inline std::string& ownDir() {
  static std::string dir;
  return dir;
}
// The names in a directory but "." and "..".
inline std::vector<std::string> dirEntries(const char* path = ".") {
  std::vector<std::string> names;
  if (DIR* d = opendir(path)) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}
// The dog files a directory holds: its entries but the dogs' lock files
// (".FUZZ.lock"), which stay beside a dog once a game has locked it.
inline std::vector<std::string> dogFiles(const char* path = ".") {
  std::vector<std::string> names;
  for (std::string& name : dirEntries(path))
    if (!(name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".lock") == 0))
      names.push_back(std::move(name));
  return names;
}
inline void removeOwnDir() {
  if (ownDir().empty()) return;
  for (const std::string& name : dirEntries(ownDir().c_str())) std::remove((ownDir() + "/" + name).c_str());
  rmdir(ownDir().c_str());
}
// Saves and loads work in the current directory: this makes it a fresh one
// named after `what`, in memory when the machine has one (a save flushes to
// the disk), removed with everything in it at exit.
inline void enterOwnDir(const char* what) {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/woof-fuzz-" + what + "-XXXXXX";
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) std::abort();
  ownDir() = tmpl;
  std::atexit(removeOwnDir);
}

// A file's bytes (none when there is no file).
inline std::vector<uint8_t> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves the dog to the file "FUZZ" (a save that fails is a broken property)
// and gives the file's bytes, which start with the dog's record.
inline std::vector<uint8_t> saveAndRead(Game& g) {
  try {
    savePet(g);
  } catch (const GameError& e) {
    std::fprintf(stderr, "save failed with error %d\n", e.number());
    fail("a writable save file saves");
  }
  std::vector<uint8_t> saved = readFile("FUZZ");
  const auto expected = encodePet(g.Player);
  WOOF_FUZZ_CHECK(saved.size() >= expected.size());
  WOOF_FUZZ_CHECK(std::memcmp(saved.data(), expected.data(), expected.size()) == 0);
  return saved;
}

}  // namespace woof::fuzz
