#pragma once
// What every fuzz target shares: a failed property aborts with a message (so
// libFuzzer keeps the input), and a front end that gives up instead of
// letting the game wait forever for keys that will never come.
#include <cstdio>
#include <cstdlib>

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

}  // namespace woof::fuzz
