#pragma once
// The one seam between the console model and whatever shows it. A front end
// draws frames, sounds tones, owns the game clock and delivers key presses;
// it knows nothing of dogs. The console model knows nothing of SDL or
// terminals. The headless front end implements this with a virtual clock.
//
// Game time is a whole number of microseconds since the run began, so that
// sums of poll costs are exact and a run of polls is one addition.
#include <cstdint>
#include <limits>

namespace woof {

class Console;

// A moment or a length of game time, in microseconds.
using Micros = int64_t;

inline constexpr Micros kForever = std::numeric_limits<Micros>::max();

struct KeyEvent {
  enum class Kind : uint8_t {
    Char,      // an ordinary key: code is the character (Enter 13, Esc 27, Backspace 8)
    Extended,  // a function or cursor key: code is the PC scan code
    Modifier,  // Shift, Ctrl or Alt pressed alone: ends a pause, gives no key
  };
  Kind kind = Kind::Char;
  uint8_t code = 0;
  Micros time_us = 0;  // game clock time of the press
};

enum class SoundKind : uint8_t { Tone, Silence, Beep };

struct SoundEvent {
  SoundKind kind = SoundKind::Tone;
  Micros start_us = 0;     // game clock time at which it starts
  Micros duration_us = 0;
  int freq_hz = 0;         // tones only
  bool background = false; // queued by background music
};

// How long the bell sounds. Like the speaker it imitates, a beep holds the
// game until it has sounded, so beeps in a row are heard one by one.
inline constexpr Micros kBellUs = 200000;

// Game time that one pollKey costs, so that a day of 400000 idle polls lasts
// 20 seconds on every front end.
inline constexpr Micros kPollCostUs = 50;

// Milliseconds, for what is shown or logged.
inline constexpr double toMs(Micros us) { return static_cast<double>(us) / 1000.0; }

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The game clock.
  virtual Micros nowUs() = 0;

  // Moves the oldest key event that has happened by now into `out`; false
  // when there is none. Never waits.
  virtual bool takeKeyEvent(KeyEvent& out) = 0;

  // One pollKey happened and cost kPollCostUs of game time. `found_key` false
  // means the game looked at an empty key buffer: it is ready for a key.
  virtual void polled(bool found_key) = 0;

  // Waits until the clock reaches `deadline_us` (kForever: no limit) or, when
  // `until_key` is set, until a key event is available, whichever is first.
  // `ready` tells that the game is waiting for typed input (readLine), as
  // opposed to a pause or note timing.
  virtual void waitUntil(Micros deadline_us, bool until_key, bool ready) = 0;

  // Sounds a tone, a silence or the bell at its start time.
  virtual void sound(const SoundEvent& event) = 0;

  // The console may have changed; the front end redraws if it wants to
  // (compare Console::version()). Called often: must be cheap.
  virtual void present(const Console& console) = 0;

  // The game, its key buffer empty and the screen shown, is about to make
  // up to `max` pollKey calls that do nothing but look for a key; after the
  // last of them it must act (a day ends). The front end may let the first
  // n of them pass at once, exactly as n calls of polled(false) would, and
  // returns n: the headless one as many as its script allows, a real one
  // after sleeping until a key comes or the polls' time has passed. It
  // never passes a poll that would have found a key. 0 is always right.
  virtual uint64_t passIdlePolls(uint64_t /*max*/) { return 0; }
};

}  // namespace woof
