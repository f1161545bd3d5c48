#pragma once
// The square-wave tone generator every front end shares. It plays the
// console's SoundEvents on its own timeline (sample n sounds at n * 1000000 /
// rate us): square waves at exactly the given frequencies and durations, one
// continuous phase from note to note, and a short fade wherever sound starts
// or stops so that nothing clicks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/frontend.h"

namespace woof {

class SquareSynth {
 public:
  // The bell: a short tone.
  static constexpr int kBellHz = 800;
  // Each fade is centred on its edge, so a tone is still exactly as long as
  // asked when measured at half its level.
  static constexpr Micros kFadeUs = 3000;
  static constexpr float kLevel = 0.25f;

  explicit SquareSynth(int sample_rate);

  int sampleRate() const { return rate_; }

  // Schedules an event at its start time on this synth's timeline. A later
  // event replaces whatever was scheduled from its start on. Beeps sound the
  // bell; silences only cut what was scheduled.
  void add(const SoundEvent& event);

  // Renders the next `frames` mono samples (-kLevel..kLevel).
  void render(float* out, std::size_t frames);

  // Drops everything scheduled; what sounds fades out.
  void clear();

  uint64_t position() const { return position_; }
  Micros positionUs() const { return static_cast<Micros>(position_) * 1000000 / rate_; }
  // The end of the last scheduled tone; at most positionUs() when idle.
  Micros busyUntilUs() const;
  bool idle() const { return spans_.empty() && level_ == 0.0; }

 private:
  struct Span {
    int64_t start;
    int64_t end;
    double freq;  // 0: silence
  };
  int64_t toSample(Micros us) const;
  const Span* spanAt(int64_t n) const;

  int rate_;
  int64_t half_fade_;  // samples
  double step_;        // level change per sample during a fade
  std::deque<Span> spans_;
  uint64_t position_ = 0;
  double phase_ = 0;  // 0..1 of the current wave
  double freq_ = 0;   // the frequency sounding now
  double level_ = 0;  // envelope 0..1
};

// Schedules an event whose times are on the game clock (`now_us` is the
// game clock now), with synth timeline = game clock + `offset_us`, a mapping
// the caller keeps from call to call.
void scheduleOnClock(SquareSynth& synth, const SoundEvent& event, Micros now_us,
                     Micros& offset_us);

// Renders events (times on the synth timeline) from 0 until `until_us`,
// or until the last one has ended and faded when `until_us` is negative.
std::vector<float> renderSound(const std::vector<SoundEvent>& events, int sample_rate,
                               Micros until_us = -1);

}  // namespace woof
