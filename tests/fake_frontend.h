#pragma once
// A front end for unit tests of the console: a virtual clock, keys queued
// with their press times, and a record of sounds and waits. Waits jump the
// clock.
#include <deque>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/frontend.h"

namespace woof::test {

// Thrown when the console waits for a key that no test will ever press, so
// a faulty wait fails the test instead of hanging it.
class NoMoreKeys : public std::runtime_error {
 public:
  NoMoreKeys() : std::runtime_error("waiting forever with no key left to press") {}
};

class FakeFrontend : public Frontend {
 public:
  // Queues a key pressed at game time `time_ms`.
  void press(uint8_t code, double time_ms, KeyEvent::Kind kind = KeyEvent::Kind::Char) {
    pending.push_back({kind, code, time_ms});
  }
  // Queues ordinary keys, all pressed at `time_ms`.
  void type(std::string_view keys, double time_ms = 0) {
    for (char c : keys) press(static_cast<uint8_t>(c), time_ms);
  }

  double nowMs() override { return now; }
  bool takeKeyEvent(KeyEvent& out) override {
    if (pending.empty() || pending.front().time_ms > now) return false;
    out = pending.front();
    pending.pop_front();
    return true;
  }
  void polled(bool found_key) override {
    now += kPollCostMs;
    ++polls;
    if (!found_key) ++empty_polls;
  }
  void waitUntil(double deadline_ms, bool until_key, bool ready) override {
    ++waits;
    if (ready) ++ready_waits;
    if (shown == nullptr || shown_version != shown->version()) ++stale_waits;
    double next = deadline_ms;
    if (until_key && !pending.empty() && pending.front().time_ms < next)
      next = pending.front().time_ms;
    if (next == kForever) throw NoMoreKeys();
    if (next > now) now = next;
  }
  void sound(const SoundEvent& event) override { sounds.push_back(event); }
  void present(const Console& console) override {
    shown = &console;
    shown_version = console.version();
  }

  int beeps() const {
    int n = 0;
    for (const SoundEvent& e : sounds) n += e.kind == SoundKind::Beep;
    return n;
  }

  double now = 0;
  std::deque<KeyEvent> pending;
  std::vector<SoundEvent> sounds;
  uint64_t polls = 0;
  uint64_t empty_polls = 0;
  uint64_t waits = 0;
  uint64_t ready_waits = 0;
  // Waits begun while the front end had not been shown the latest screen.
  uint64_t stale_waits = 0;
  const Console* shown = nullptr;
  uint64_t shown_version = 0;
};

}  // namespace woof::test
