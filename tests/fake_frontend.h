#pragma once
// A front end for unit tests of the console: a virtual clock, keys queued
// with their press times, and a record of sounds and waits. Waits jump the
// clock.
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/frontend.h"

namespace woof::test {

// Milliseconds of game time, to the nearest microsecond, for tests that
// speak in them.
constexpr Micros ms(double v) { return static_cast<Micros>(v * 1000 + (v >= 0 ? 0.5 : -0.5)); }

// Thrown when the console waits for a key that no test will ever press, so
// a faulty wait fails the test instead of hanging it.
class NoMoreKeys : public std::runtime_error {
 public:
  NoMoreKeys() : std::runtime_error("waiting forever with no key left to press") {}
};

class FakeFrontend : public Frontend {
 public:
  // Queues a key pressed at game time `time_us`.
  void press(uint8_t code, Micros time_us, KeyEvent::Kind kind = KeyEvent::Kind::Char) {
    pending.push_back({kind, code, time_us});
  }
  // Queues ordinary keys, all pressed at `time_us`.
  void type(std::string_view keys, Micros time_us = 0) {
    for (char c : keys) press(static_cast<uint8_t>(c), time_us);
  }

  Micros nowUs() override { return now; }
  bool takeKeyEvent(KeyEvent& out) override {
    if (pending.empty() || pending.front().time_us > now) return false;
    out = pending.front();
    pending.pop_front();
    return true;
  }
  void polled(bool found_key) override {
    now += kPollCostUs;
    ++polls;
    if (!found_key) ++empty_polls;
  }
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override {
    ++waits;
    if (ready) ++ready_waits;
    if (on_wait) on_wait();
    if (shown == nullptr || shown_version != shown->version()) ++stale_waits;
    Micros next = deadline_us;
    if (until_key && !pending.empty() && pending.front().time_us < next)
      next = pending.front().time_us;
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

  Micros now = 0;
  // Runs at the start of every wait: a test looks at the console there.
  std::function<void()> on_wait;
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
