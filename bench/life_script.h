#pragma once
// A key script for a whole life: a Westie named Rex is created, then lives
// to its 900th day on a fixed ten-day plan (work, two feeds, now and then
// the toilet and the vet), every other day passing by idle polls. After
// each birthday's restart it is loaded again from the title screen.
#include <cstdint>
#include <string>

namespace woof::bench {

inline constexpr uint64_t kDayPolls = 400000;

inline std::string lifeScript() {
  // Keys for the activity of the day that makes the dog `day` + 1 days old;
  // empty for a day that passes idle.
  auto activity = [](int day) -> std::string {
    if (day % 10 == 0) return "5";             // work, then 9 days of rest
    if (day % 10 == 1 || day % 10 == 6) return "418" "11";  // buy dog food, feed it
    if (day % 25 == 2) return "6";             // toilet
    if (day % 50 == 3) return "22";            // heal at the vet
    return "";
  };
  constexpr const char* kLoad = "lRex{enter}";

  std::string s = "n121Rex{enter}mn{enter}y";
  int idle = 0;  // idle days since the last key
  // The next key comes once the idle days are over, a little way into the
  // day after them (which its activity then ends).
  auto afterIdle = [&]() -> std::string {
    if (idle == 0) return "";
    std::string polls = "{polls " + std::to_string(idle * kDayPolls + 500) + "}";
    idle = 0;
    return polls;
  };
  for (int day = 0; day < 900; ++day) {
    const std::string keys = activity(day);
    if (keys.empty()) {
      ++idle;
    } else {
      s += afterIdle() + keys;
    }
    const int age = day + 1;
    if (age % 100 == 0 && age < 900) {
      // The birthday restarts the program; the title menu polls a while.
      if (idle == 0) s += "{polls 1000}";
      s += afterIdle() + kLoad;
    }
  }
  // Day 900 ends the game on its own: the last idle days need one key after.
  s += afterIdle() + "x";
  return s;
}

}  // namespace woof::bench
