#pragma once
// Music strings as a pure function: turns the text into timed tones and
// silences and updates the settings that carry over to the next string.
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace woof {

// One music time unit: one and a half periods of a 1193180/2048 Hz timer,
// 3072/1193180 s (about 2.575 ms).
inline constexpr double kMusicUnitMs = 3072.0 * 1000.0 / 1193180.0;

// `units` music time units, to the nearest microsecond.
inline constexpr Micros musicUnitsUs(int64_t units) {
  return (units * 3072 * 1000000 + 1193180 / 2) / 1193180;
}

struct MusicStep {
  bool tone = false;  // false: a silence
  int freq_hz = 0;
  int units = 0;      // duration in music time units, at least 1
  bool background = false;
};

// The frequency of `semitone` (0 = C ... 11 = B) in `octave` 0-6.
int noteFrequency(int octave, int semitone);

// Commands (either case; spaces and tabs skipped): MB MF background or
// foreground; ML MN MS legato, normal, staccato; Tn tempo 32-255; On octave
// 0-6; Ln default length 1-64; < > octave down and up; A-G with optional
// # + (sharp) or - (flat), optional length 1-64 and dots; Pn rest of length
// n with dots; Nn note number 0-84 (0 a rest, 1 the C of octave 0).
// Anything else, or a number out of range, throws GameError(5); `settings`
// may then be partly changed, so callers parse into a copy.
std::vector<MusicStep> parseMusic(std::string_view music, MusicSettings& settings);

}  // namespace woof
