#pragma once
// What a front end tells a player who is looking elsewhere: the dog's
// warnings, its birthday, its death. The game knows nothing of this: the
// decider reads only what every player gets, the screen's lines (as
// TextView gives them) and the console's beeps, and says when one notice
// is due, its kind and its words, at most one of each kind a game day and
// none while the player is looking.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/frontend.h"

namespace woof {

class Console;

enum class NoticeKind : uint8_t { Hunger, Bladder, Health, Birthday, Death };

struct Notice {
  NoticeKind kind = NoticeKind::Hunger;
  std::string summary;  // "Rex is hungry": the dog's name and what happened
  std::string body;     // the game's own words for it ("Hunger: 74%")
  bool operator==(const Notice&) const = default;
};

// A name for the kind, for logs and the page ("hunger", "death").
const char* noticeKindName(NoticeKind kind);

class NoticeDecider {
 public:
  // The console's bell sounded: a day's warning, whose gauges the next
  // status screen shows.
  void beep();
  // The screen's lines now, whenever they changed; `looking`: the player
  // sees the game. Returns the notices due, in the order they happened.
  std::vector<Notice> look(const std::vector<std::string>& lines, bool looking);

 private:
  void learnName(const std::vector<std::string>& lines);
  std::string dog() const;
  // Adds a notice unless its kind had one this day or the player looks.
  void raise(std::vector<Notice>& out, Notice notice, bool looking);

  std::string name_;             // the dog's name once a screen showed it
  std::optional<int> age_;       // the day the last status screen showed
  bool warned_ = false;          // a beep not yet matched to a status screen
  std::optional<int> warned_age_;  // the day shown when it sounded
  std::map<NoticeKind, std::optional<int>> last_day_;  // the day of each kind's last notice
};

// The decider fed from the console: its lines read only when they changed.
class NoticeWatch {
 public:
  void sound(const SoundEvent& event) {
    if (event.kind == SoundKind::Beep) decider_.beep();
  }
  std::vector<Notice> look(const Console& console, bool looking);

 private:
  NoticeDecider decider_;
  bool seen_ = false;
  uint64_t version_ = 0;
};

}  // namespace woof
