#pragma once
// The one seam between the console model and whatever shows it. A front end
// draws frames, sounds tones, owns the game clock and delivers key presses;
// it knows nothing of dogs. The console model knows nothing of SDL or
// terminals. The headless front end implements this with a virtual clock.
#include <cstdint>
#include <limits>

namespace woof {

class Console;

struct KeyEvent {
  enum class Kind : uint8_t {
    Char,      // an ordinary key: code is the character (Enter 13, Esc 27, Backspace 8)
    Extended,  // a function or cursor key: code is the PC scan code
    Modifier,  // Shift, Ctrl or Alt pressed alone: ends a pause, gives no key
  };
  Kind kind = Kind::Char;
  uint8_t code = 0;
  double time_ms = 0;  // game clock time of the press
};

enum class SoundKind : uint8_t { Tone, Silence, Beep };

struct SoundEvent {
  SoundKind kind = SoundKind::Tone;
  double start_ms = 0;     // game clock time at which it starts
  double duration_ms = 0;
  int freq_hz = 0;         // tones only
  bool background = false; // queued by background music
};

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// How long the bell sounds. Like the speaker it imitates, a beep holds the
// game until it has sounded, so beeps in a row are heard one by one.
inline constexpr double kBellMs = 200.0;

// Game time that one pollKey costs, so that a day of 400000 idle polls lasts
// 20 seconds on every front end.
inline constexpr double kPollCostMs = 0.05;

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The game clock in milliseconds since the run began.
  virtual double nowMs() = 0;

  // Moves the oldest key event that has happened by now into `out`; false
  // when there is none. Never waits.
  virtual bool takeKeyEvent(KeyEvent& out) = 0;

  // One pollKey happened and cost kPollCostMs of game time. `found_key` false
  // means the game looked at an empty key buffer: it is ready for a key.
  virtual void polled(bool found_key) = 0;

  // Waits until the clock reaches `deadline_ms` (kForever: no limit) or, when
  // `until_key` is set, until a key event is available, whichever is first.
  // `ready` tells that the game is waiting for typed input (readLine), as
  // opposed to a pause or note timing.
  virtual void waitUntil(double deadline_ms, bool until_key, bool ready) = 0;

  // Sounds a tone, a silence or the bell at its start time.
  virtual void sound(const SoundEvent& event) = 0;

  // The console may have changed; the front end redraws if it wants to
  // (compare Console::version()). Called often: must be cheap.
  virtual void present(const Console& console) = 0;

  // How many of the coming pollKey calls, with the console's key buffer
  // empty, are sure to find no key and to need nothing from the front end
  // but their cost on the clock: no press, snap or redraw falls in them.
  // Lets the game pass a run of idle polls in one step; 0 is always right.
  virtual uint64_t quietPolls() { return 0; }

  // The same as `n` calls of polled(false).
  virtual void polledQuietly(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) polled(false);
  }
};

}  // namespace woof
