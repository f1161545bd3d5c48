#pragma once
// A front end for unit tests of the console: a virtual clock, keys queued
// with their press times, and a record of sounds. Waits jump the clock.
#include <deque>
#include <vector>

#include "console/frontend.h"

namespace woof::test {

class FakeFrontend : public Frontend {
 public:
  // Queues a key pressed at game time `time_ms`.
  void press(uint8_t code, double time_ms, KeyEvent::Kind kind = KeyEvent::Kind::Char) {
    pending.push_back({kind, code, time_ms});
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
  void waitUntil(double deadline_ms, bool until_key, bool) override {
    double next = deadline_ms;
    if (until_key && !pending.empty() && pending.front().time_ms < next)
      next = pending.front().time_ms;
    if (next == kForever) next = now;  // nothing will ever come: do not hang
    if (next > now) now = next;
  }
  void sound(const SoundEvent& event) override { sounds.push_back(event); }
  void present(const Console&) override {}

  double now = 0;
  std::deque<KeyEvent> pending;
  std::vector<SoundEvent> sounds;
  uint64_t polls = 0;
  uint64_t empty_polls = 0;
};

}  // namespace woof::test
