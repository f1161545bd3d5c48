/*
 * Turns a string of music commands into a list of tones and silences, in one pass from left to
 * right. Settings commands change the caller's settings object, which later notes read and which
 * keeps its values for the next call; note and rest commands append steps. A malformed command
 * throws, which discards the steps but not the settings changes already made.
 */
#include "console/music.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace woof {

namespace {

constexpr int kOctave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                              5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of A to G from C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

[[noreturn]] void bad() { throw GameError(err::kBadValue); }

class Parser {
 public:
  Parser(std::string_view text, MusicSettings& s) : text_(text), s_(s) {}

  std::vector<MusicStep> run() {
    while (more()) {
      const char c = upper(text_[pos_++]);
      switch (c) {
        case 'M': mode(); break;
        case 'T': s_.tempo = number(32, 255); break;
        case 'O': s_.octave = number(0, 6); break;
        case 'L': s_.length = number(1, 64); break;
        case '<':
          if (s_.octave == 0) bad();
          --s_.octave;
          break;
        case '>':
          if (s_.octave == 6) bad();
          ++s_.octave;
          break;
        case 'P': {
          const int len = number(1, 64);
          rest(units(len, dots()));
          break;
        }
        // N takes no dots, so a dot after it is an error. Note 1 is octave 0, semitone 0, and note
        // 84 is octave 6, semitone 11.
        case 'N': {
          const int n = number(0, 84);
          const int d = units(s_.length, 0);
          if (n == 0) rest(d);
          else note((n - 1) / 12, (n - 1) % 12, d);
          break;
        }
        default:
          if (c >= 'A' && c <= 'G') letter(c);
          else bad();
      }
    }
    return std::move(steps_);
  }

 private:
  static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

  // Skips blanks; true when a command character follows.
  bool more() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    return pos_ < text_.size();
  }
  bool digitNext() {
    return more() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
  }

  int number(int lo, int hi) {
    if (!digitNext()) bad();
    long v = 0;
    // Blanks may precede the first digit but not split the number. Digits are still consumed once
    // v stops growing, and that stop keeps v from overflowing.
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      if (v <= 100000) v = v * 10 + (text_[pos_] - '0');  // past any range already
      ++pos_;
    }
    if (v < lo || v > hi) bad();
    return static_cast<int>(v);
  }

  int dots() {
    int n = 0;
    while (more() && text_[pos_] == '.') {
      ++n;
      ++pos_;
    }
    if (n > 8) bad();  // no sane tune needs more; keeps the arithmetic small
    return n;
  }

  // Whole units of a note of length `len` (4 = quarter) with `ndots` dots.
  int units(int len, int ndots) const {
    // Each dot multiplies by 3/2, with a single rounding down at the end. Tempo 120 and length 4
    // give 96000 / 480 = 200 units, or 300 with one dot.
    long long num = 96000;
    long long den = static_cast<long long>(s_.tempo) * len;
    for (int i = 0; i < ndots; ++i) {
      num *= 3;
      den *= 2;
    }
    return static_cast<int>(num / den);
  }

  void mode() {
    if (!more()) bad();
    switch (upper(text_[pos_++])) {
      case 'B': s_.background = true; break;
      case 'F': s_.background = false; break;
      case 'L': s_.sounding = 8; break;
      case 'N': s_.sounding = 7; break;
      case 'S': s_.sounding = 6; break;
      default: bad();
    }
  }

  void letter(char c) {
    int semitone = kLetterSemitone[c - 'A'];
    int octave = s_.octave;
    if (more() && (text_[pos_] == '#' || text_[pos_] == '+' || text_[pos_] == '-')) {
      semitone += text_[pos_] == '-' ? -1 : 1;
      ++pos_;
    }
    // C flat becomes B an octave down and B sharp becomes C an octave up, for this note alone. The
    // range check comes after, so C flat in octave 0 throws.
    if (semitone < 0) {
      semitone += 12;
      --octave;
    } else if (semitone > 11) {
      semitone -= 12;
      ++octave;
    }
    if (octave < 0 || octave > 6) bad();
    const int len = digitNext() ? number(1, 64) : s_.length;
    note(octave, semitone, units(len, dots()));
  }

  void note(int octave, int semitone, int d) {
    // With sounding at 7, 200 units split into 175 of tone and 25 of silence; at 8 no silence
    // follows.
    const int tone = std::max(1, d * s_.sounding / 8);
    steps_.push_back({true, noteFrequency(octave, semitone), tone, s_.background});
    const int silence = d * (8 - s_.sounding) / 8;
    if (silence > 0) steps_.push_back({false, 0, silence, s_.background});
  }

  void rest(int d) {
    if (d > 0) steps_.push_back({false, 0, d, s_.background});
  }

  std::string_view text_;
  MusicSettings& s_;
  std::size_t pos_ = 0;
  std::vector<MusicStep> steps_;
};

}  // namespace

// Octave 6 is the table itself, and each octave down halves it: A in octave 2 is 7040 / 16 = 440.
// An octave above 6 would make shift negative.
int noteFrequency(int octave, int semitone) {
  const int shift = 6 - octave;
  // f / 2^shift rounded half up.
  return (2 * kOctave6[semitone] + (1 << shift)) >> (shift + 1);
}

std::vector<MusicStep> parseMusic(std::string_view music, MusicSettings& settings) {
  return Parser(music, settings).run();
}

}  // namespace woof
